#pragma once

#include <QPageLayout>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace printing {

// Where a print goes: the current printer (as chosen in the printer set-up)
// when a real printer is installed, otherwise a PDF file. A PDF is written
// under a temporary name beside the chosen file and only takes the chosen
// name once the print has finished, so a failed print never leaves half a
// file behind nor spoils a file that was there before.
class PrintDestination
{
public:
    ~PrintDestination();
    PrintDestination(const PrintDestination&) = delete;
    PrintDestination& operator=(const PrintDestination&) = delete;

    // True when printing goes to the current printer rather than to a file.
    static bool printerReady();

    // The current printer when printerReady(); otherwise asks for a PDF file
    // (starting in the folder of the last one, named after suggestedName).
    // Null when the person cancels, or after saying why the file cannot be
    // written.
    static std::unique_ptr<PrintDestination> choose(QWidget* parent, const QString& suggestedName);

    // A PDF file at path with the given paper; null, with the reason in
    // error, when its folder cannot be written.
    static std::unique_ptr<PrintDestination> pdfFile(const QString& path, const QPageLayout& paper,
                                                     QString* error = nullptr);

    bool isPdf() const { return !m_fileName.isEmpty(); }
    // The PDF file's name; empty for a printer.
    QString fileName() const { return m_fileName; }
    QPrinter& printer() { return *m_printer; }

    // Ends the print: a PDF takes its final name. False, with the reason in
    // error, when the file could not be written.
    bool finish(QString* error = nullptr);

    // Shows what went wrong with a print in the program's message box.
    static void reportFailure(const QString& error);

private:
    PrintDestination() = default;

    QPrinter* m_printer = nullptr;
    std::unique_ptr<QPrinter> m_pdf;
    QString m_fileName;
    QString m_partName;
};

} // namespace printing
