#include "services/text/TextUtilities.h"

#include <QTest>

class tst_TextUtilities final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trimTrailingWhitespace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blank, line break and tab at the end") << "words \n\t"
                                                              << "words";
        QTest::newRow("white space at the start and inside stays") << "  two  words\n"
                                                                   << "  two  words";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no trailing white space") << "done."
                                                 << "done.";
        QTest::newRow("white space only") << " \n\t\r "
                                          << "";
        QTest::newRow("carriage return and line feed") << "line\r\n"
                                                       << "line";
    }
    void trimTrailingWhitespace()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(quillwork::trimTrailingWhitespace(text), trimmed);
    }
};

QTEST_GUILESS_MAIN(tst_TextUtilities)
#include "tst_text_utilities.moc"
