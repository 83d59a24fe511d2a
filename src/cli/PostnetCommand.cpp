// kestrova-tool postnet: the POSTNET bar code of a ZIP code, as bars of text.

#include "cli/Command.h"
#include "platform/printing/Postnet.h"

namespace cli {

namespace {

QString usage()
{
    return QStringLiteral(
        "Usage: kestrova-tool postnet ZIP\n"
        "\n"
        "Prints the POSTNET bar code of a ZIP code as envelopes carry it, on one line:\n"
        "| for a full bar and . for a half bar, the frame bar at each end and the check\n"
        "digit before the last one included. ZIP is 5, 9 or 11 digits (ZIP, ZIP+4,\n"
        "ZIP+4 and delivery point); a hyphen or a space may part the groups.\n"
        "\n"
        "Exit status: 0 success, 1 ZIP is no ZIP code, 2 wrong usage.\n");
}

} // namespace

int postnetCommand(const QStringList& arguments)
{
    QStringList words;
    // --help or -h anywhere returns Success at once, even after other words; any other word
    // starting with "--" is a usage error, and every remaining word, a lone "-" included, becomes
    // part of the ZIP.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        if (argument.startsWith(QLatin1String("--")))
            return usageError("postnet", QStringLiteral("cannot understand \"%1\"").arg(argument),
                              usage());
        words << argument;
    }
    if (words.isEmpty())
        return usageError("postnet", QStringLiteral("say which ZIP code"), usage());
    // "12345 6789" given without quotes arrives as two words.
    const QString zip = words.join(QLatin1Char(' '));
    const QString digits = postnet::zipDigits(zip);
    // An empty digit string is the only refusal checked here; the bars are then drawn from the
    // digits, not from the text as typed.
    if (digits.isEmpty()) {
        complain(QStringLiteral("\"%1\" is not a ZIP code: that is 5, 9 or 11 digits, as "
                                "12345, 12345-6789 or 12345-6789-01.")
                     .arg(zip));
        return Failure;
    }
    print(postnet::barPattern(digits) + QLatin1Char('\n'));
    return Success;
}

} // namespace cli
