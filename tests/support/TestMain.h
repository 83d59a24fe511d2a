#pragma once

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// Each test program gets folders of its own for settings and data, a fixed
// locale and the offscreen platform, so tests never touch a person's files
// and never see each other's settings.
class TestEnvironment
{
public:
    TestEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(m_dir.path()).filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", QDir(m_dir.path()).filePath("cache").toUtf8());
        qputenv("XDG_RUNTIME_DIR", QDir(m_dir.path()).filePath("runtime").toUtf8());
        QDir(m_dir.path()).mkpath("runtime");
        QFile::setPermissions(QDir(m_dir.path()).filePath("runtime"), QFileDevice::ReadOwner |
                                                                          QFileDevice::WriteOwner |
                                                                          QFileDevice::ExeOwner);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen screen claims 100 dots per inch; designed places in
        // twips are whole pixels at 96 (a test may choose its own first).
        if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
            qputenv("QT_FONT_DPI", "96");
        qputenv("QT_SCALE_FACTOR", "1");
        if (qEnvironmentVariableIsEmpty("TZ"))
            qputenv("TZ", "America/New_York");
    }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

#define KESTROVA_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TestEnvironment env;                                                                       \
        QApplication app(argc, argv);                                                              \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));                     \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
