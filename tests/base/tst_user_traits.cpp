#include "base/UserTraits.h"

#include <QTest>

using namespace quillwork;

class UserTraitsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodesVersionBeforeDev();
    void decodingNeedsBothKeys_data();
    void decodingNeedsBothKeys();
    void versionIsTheBuildNumber();
};

void UserTraitsTest::encodesVersionBeforeDev()
{
    QCOMPARE(UserTraits({QStringLiteral("17"), false}).toJson(), QByteArray("{\"version\":\"17\",\"dev\":false}"));
    QCOMPARE(UserTraits({QStringLiteral("a\"b"), true}).toJson(), QByteArray("{\"version\":\"a\\\"b\",\"dev\":true}"));
}

void UserTraitsTest::decodingNeedsBothKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("both") << QByteArray("{\"version\":\"1\",\"dev\":false}") << true;
    QTest::newRow("either order") << QByteArray("{\"dev\":true,\"version\":\"1\"}") << true;
    QTest::newRow("no dev") << QByteArray("{\"version\":\"1\"}") << false;
    QTest::newRow("no version") << QByteArray("{\"dev\":false}") << false;
    QTest::newRow("dev as text") << QByteArray("{\"version\":\"1\",\"dev\":\"false\"}") << false;
    QTest::newRow("not json") << QByteArray("version=1") << false;
}

void UserTraitsTest::decodingNeedsBothKeys()
{
    QFETCH(QByteArray, json);
    QTEST(UserTraits::fromJson(json).has_value(), "decodes");
}

void UserTraitsTest::versionIsTheBuildNumber()
{
    const QString version = UserTraits::currentVersion();
    QVERIFY(!version.isEmpty()); // "n/a" for a build without a number
    QCOMPARE(UserTraits::fromJson(UserTraits{version, false}.toJson())->version, version);
}

QTEST_GUILESS_MAIN(UserTraitsTest)
#include "tst_user_traits.moc"
