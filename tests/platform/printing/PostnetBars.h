#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>

// Reads POSTNET bars back from a picture of a printed page, as a reader at
// the post office would: the dark strokes inside a band that holds only the
// bars, their heights sorted into full and half bars, and the measures
// Publication 25 sets limits for.
namespace PostnetBars {

struct Reading
{
    QString pattern;                   // '|' full, '.' half
    double fullMin = 0, fullMax = 0;   // inches
    double halfMin = 0, halfMax = 0;   // inches
    double widthMin = 0, widthMax = 0; // inches
    double pitchMin = 0, pitchMax = 0; // inches, left edge to left edge
    int baseSpread = 0;                // pixels between the lowest and highest bar bottom
};

inline Reading read(const QImage& page, QRect band, double dpi)
{
    band = band.intersected(page.rect());
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    struct Stroke
    {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    QList<Stroke> strokes;
    bool inStroke = false;
    for (int x = band.left(); x <= band.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            if (grey.constScanLine(y)[x] < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0) {
            inStroke = false;
            continue;
        }
        if (!inStroke)
            strokes.append({x, x, top, bottom});
        Stroke& s = strokes.last();
        s.right = x;
        s.top = std::min(s.top, top);
        s.bottom = std::max(s.bottom, bottom);
        inStroke = true;
    }
    Reading r;
    if (strokes.isEmpty())
        return r;
    QList<double> heights, widths, pitches;
    int lowBase = strokes.first().bottom, highBase = lowBase;
    for (int i = 0; i < strokes.size(); ++i) {
        const Stroke& s = strokes.at(i);
        heights << (s.bottom - s.top + 1) / dpi;
        widths << (s.right - s.left + 1) / dpi;
        if (i > 0)
            pitches << (s.left - strokes.at(i - 1).left) / dpi;
        lowBase = std::min(lowBase, s.bottom);
        highBase = std::max(highBase, s.bottom);
    }
    r.baseSpread = highBase - lowBase;
    const double split = (*std::min_element(heights.begin(), heights.end()) +
                          *std::max_element(heights.begin(), heights.end())) /
                         2;
    QList<double> full, half;
    for (const double h : heights) {
        r.pattern += h >= split ? QLatin1Char('|') : QLatin1Char('.');
        (h >= split ? full : half) << h;
    }
    const auto range = [](const QList<double>& values, double& low, double& high) {
        if (values.isEmpty())
            return;
        low = *std::min_element(values.begin(), values.end());
        high = *std::max_element(values.begin(), values.end());
    };
    range(full, r.fullMin, r.fullMax);
    range(half, r.halfMin, r.halfMax);
    range(widths, r.widthMin, r.widthMax);
    range(pitches, r.pitchMin, r.pitchMax);
    return r;
}

// The first page of a PDF as poppler draws it at dpi; a null image when
// pdftoppm is missing or fails.
inline QImage rasterise(const QString& pdf, int dpi)
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        return {};
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    QProcess process;
    process.start("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-gray", "-png",
                               "-singlefile", pdf, prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QImage(prefix + ".png");
}

} // namespace PostnetBars
