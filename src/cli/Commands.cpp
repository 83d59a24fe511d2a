#include "Command.h"

#include <cstdio>

namespace cli {

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {"records", "Inspect record files (notes file, contacts caches, opportunities files)",
         &recordsCommand},
    };
    return list;
}

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void complain(const QString& text)
{
    const QByteArray bytes =
        (QStringLiteral("kestrova-tool: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace cli
