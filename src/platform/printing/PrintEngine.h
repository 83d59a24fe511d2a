#pragma once

#include "platform/printing/PrintSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;

namespace printing {

class PrintDestination;

// What goes around the text on every page. The footer is asked for as each
// copy starts (it may name the moment of printing); "%d" in it becomes the
// page number.
struct PageDecor
{
    QString header;
    std::function<QString()> footer;
};

// What a print did: one job per copy, the pages of each, and why it stopped
// when it did not finish (nothing of a failed print is left in a PDF file).
struct PrintOutcome
{
    int jobs = 0;
    QList<int> pagesPerJob;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Prints rich text within the margins and indents of the settings, with a
// header and a footer on every page. Each copy is a job of its own, its pages
// numbered from 1; on a PDF destination the copies follow each other in the
// one file, numbered the same way.
class PrintEngine
{
public:
    explicit PrintEngine(const PrintSettings& settings) : m_settings(settings) {}

    PrintOutcome print(PrintDestination& destination, const QTextDocument& text,
                       const PageDecor& decor, int copies) const;

    // What a print job is called while it runs.
    static QString jobName();

    // RTF as the notes keep it, read into a document for print.
    static std::unique_ptr<QTextDocument> readRtf(const QByteArray& rtf);

private:
    PrintSettings m_settings;
};

} // namespace printing
