#include "services/version/VersionChecker.h"
#include "settings/AboutSettingsView.h"
#include "widgets/LoadingViewBase.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace quillwork;

namespace {

QStringList shownTexts(const QWidget& view)
{
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

class TestAboutSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheVersionAfterTheCheck()
    {
        QNetworkAccessManager network;
        VersionChecker checker(network, QUrl());
        AboutSettingsView view(checker, QUrl());
        view.show();
        auto* block = view.findChild<LoadingViewBase*>();
        QVERIFY(block);
        QTRY_COMPARE(block->state(), LoadingViewBase::State::loaded);
        QVERIFY(shownTexts(view).contains(QStringLiteral("Version ") + VersionChecker::currentVersion()));
        QVERIFY(!shownTexts(view).join(u'|').contains(QStringLiteral("Newest version available")));
        // Without a product site there is no site link.
        QVERIFY(!shownTexts(view).join(u'|').contains(QStringLiteral("href")));
    }

    void theSiteIsLinkedByItsDomain()
    {
        QNetworkAccessManager network;
        VersionChecker checker(network, QUrl());
        AboutSettingsView view(checker, QUrl(QStringLiteral("https://quillwork.example/")));
        view.show();
        const QString texts = shownTexts(view).join(u'|');
        QVERIFY(texts.contains(QStringLiteral("href=\"https://quillwork.example/\"")));
        QVERIFY(texts.contains(QStringLiteral(">quillwork.example</a>")));
        // A screen reader's user reads it by its domain and reaches it by the keyboard.
        QLabel* site = nullptr;
        for (QLabel* label : view.findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("href"))) {
                site = label;
            }
        }
        QVERIFY(site);
        QCOMPARE(QAccessible::queryAccessibleInterface(site)->text(QAccessible::Name),
                 QStringLiteral("quillwork.example"));
        QVERIFY(site->focusPolicy() & Qt::TabFocus);
    }

    void feedbackMailHasTheAddressAndSubject()
    {
        const QUrl mail = AboutSettingsView::feedbackMailUrl();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), AboutSettingsView::feedbackAddress());
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Quillwork feedback"));
        QVERIFY(!QUrlQuery(mail).hasQueryItem(QStringLiteral("body")));
    }

    void copyPutsOnlyTheAddressOnTheClipboard()
    {
        QNetworkAccessManager network;
        VersionChecker checker(network, QUrl());
        AboutSettingsView view(checker, QUrl());
        auto* before = new QMimeData;
        before->setHtml(QStringLiteral("<b>old</b>"));
        QGuiApplication::clipboard()->setMimeData(before);

        QCOMPARE(view.copyButton()->toolTip(), QStringLiteral("Copy to clipboard"));
        view.copyButton()->click();
        const QMimeData* now = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(now->text(), AboutSettingsView::feedbackAddress());
        QVERIFY(!now->hasHtml());
    }
};

QTEST_MAIN(TestAboutSettingsView)
#include "tst_about_settings_view.moc"
