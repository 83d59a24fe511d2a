#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// One answer a person gives in Sonnet's dialog: the unknown word it should
// show, and the replacement typed for it (SkipWord or CancelCheck instead).
struct SpellingAnswer
{
    QString word;
    QString replacement;
};
inline const QString SkipWord = QStringLiteral("<skip>");
inline const QString CancelCheck = QStringLiteral("<cancel>");

// Plays the person in front of the real Sonnet dialog: whenever the dialog
// waits for an answer, the next scripted one is typed and its button
// pressed. Records the words the dialog asked about.
class SpellingPerson : public QObject
{
public:
    explicit SpellingPerson(QList<SpellingAnswer> answers) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &SpellingPerson::look);
        m_timer.start(10);
    }

    QStringList asked;
    QStringList unexpected;

private:
    QDialog* dialog() const
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("SpellingDialog") && window->isVisible())
                return qobject_cast<QDialog*>(window);
        return nullptr;
    }

    void look()
    {
        QDialog* window = dialog();
        if (!window)
            return;
        auto* replaceButton = window->findChild<QPushButton*>(QStringLiteral("m_replaceBtn"));
        auto* skipButton = window->findChild<QPushButton*>(QStringLiteral("m_skipBtn"));
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("m_replacement"));
        auto* word = window->findChild<QLabel*>(QStringLiteral("m_unknownWord"));
        auto* box = window->findChild<QDialogButtonBox*>();
        if (!replaceButton || !skipButton || !field || !word || !box) {
            unexpected << QStringLiteral("the dialog's controls are not where expected");
            window->reject();
            return;
        }
        // Between two words the dialog is disabled while the checker works.
        if (!replaceButton->isEnabled())
            return;
        asked << word->text();
        if (m_answers.isEmpty()) {
            unexpected << word->text();
            box->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        const SpellingAnswer answer = m_answers.takeFirst();
        if (answer.word != word->text())
            unexpected << word->text();
        if (answer.replacement == CancelCheck) {
            box->button(QDialogButtonBox::Cancel)->click();
        } else if (answer.replacement == SkipWord) {
            skipButton->click();
        } else {
            field->setText(answer.replacement);
            replaceButton->click();
        }
    }

    QList<SpellingAnswer> m_answers;
    QTimer m_timer;
};
