/*
 * Builds a worksheet as bytes: a BOF record, one LABEL record for each cell of columns 1 to 9 of
 * each row, then an EOF record. The text goes through Windows-1252, and each record's numbers are
 * 16-bit little-endian words. write hands the bytes to ExportFile::place, which writes them to a
 * temporary path.
 */
#include "tracker/data/WksWriter.h"

#include "tracker/data/ExportFile.h"

#include <QFile>
#include <QTextCodec>

namespace WksWriter {

namespace {

void putWord(QByteArray& bytes, int value)
{
    // Low byte first. For example, 0x0102 is written as 02 01.
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

QByteArray eightBit(const QString& text)
{
    // The codec is looked up once. If it cannot be found, Latin-1 is used instead.
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    if (!codec)
        return text.toLatin1();
    // ConvertInvalidToNull turns characters the code page lacks into NUL bytes, which the next
    // step replaces with "?".
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QByteArray bytes = codec->fromUnicode(text.constData(), int(text.size()), &state);
    // A NUL would end the label early; what the code page lacks shows as "?".
    bytes.replace('\0', '?');
    return bytes;
}

} // namespace

QByteArray label(const QString& text, int column, int row)
{
    const QByteArray body = eightBit(text).left(MaxLabelLength);
    QByteArray record;
    // The record header is 4 bytes (opcode and length) and the data is 7 bytes plus the text. The
    // 7 are format (1), column (2), row (2), prefix (1) and the closing NUL (1). For example,
    // "Qty" gives a length of 10 and a record of 14 bytes.
    record.reserve(body.size() + 11);
    putWord(record, 0x000F);
    putWord(record, int(body.size()) + 7);
    record.append(char(0xF5));
    putWord(record, column);
    putWord(record, row);
    record.append('\'');
    record.append(body);
    record.append('\0');
    return record;
}

QByteArray encode(const std::vector<QStringList>& rows)
{
    // Row numbers 0 to 0xFFFF fit in putWord's 16 bits.
    if (rows.size() > 0x10000)
        return QByteArray();
    QByteArray bytes;
    bytes.reserve(int(rows.size()) * 9 * 24 + 8);
    bytes.append("\x00\x00\x02\x00\x04\x04", 6);
    for (size_t row = 0; row < rows.size(); ++row)
        for (int column = 1; column <= 9; ++column)
            bytes.append(label(rows[row].value(column), column, int(row)));
    bytes.append("\x01\x00\x00\x00", 4);
    return bytes;
}

bool write(const QString& path, const std::vector<QStringList>& rows, bool replace, QString& error)
{
    const QByteArray bytes = encode(rows);
    // Even no rows gives BOF and EOF, so an empty result only means too many rows.
    if (bytes.isEmpty()) {
        error = QStringLiteral("a worksheet holds at most 65,536 rows");
        return false;
    }
    return ExportFile::place(
        path, replace,
        [&bytes](const QString& temporaryPath, QString& reason) {
            QFile file(temporaryPath);
            // Checking the write count and flush makes a short or failed write report failure.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                !file.flush()) {
                reason = file.errorString();
                return false;
            }
            return true;
        },
        error);
}

} // namespace WksWriter
