#include "settings/AboutSettingsView.h"

#include "services/version/VersionChecker.h"
#include "settings/SettingsStyle.h"
#include "vectorvault/Continuation.h"
#include "widgets/IconButtonName.h"
#include "widgets/LoadingView.h"
#include "widgets/symbols/SettingsIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace quillwork {

namespace {

QLabel* captionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

QString AboutSettingsView::feedbackAddress()
{
    return QStringLiteral("feedback@quillwork.io");
}

QString AboutSettingsView::feedbackSubject()
{
    return QStringLiteral("Quillwork feedback");
}

QUrl AboutSettingsView::feedbackMailUrl()
{
    QUrl url(QStringLiteral("mailto:") + feedbackAddress());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), feedbackSubject());
    url.setQuery(query);
    return url;
}

AboutSettingsView::AboutSettingsView(VersionChecker& versionChecker, const QUrl& productSite, QWidget* parent)
    : QWidget(parent)
    , m_versionChecker(versionChecker)
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    column->addSpacing(30);
    auto* logo = new QLabel(this);
    logo->setPixmap(SettingsIcons::logo(64, devicePixelRatioF()));
    column->addWidget(logo, 0, Qt::AlignHCenter);

    auto* name = new QLabel(QStringLiteral("Quillwork"), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    name->setFont(nameFont);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    column->addWidget(new QLabel(tr("Your writing assistant with an on-device memory."), this), 0, Qt::AlignHCenter);
    column->addWidget(versionBlock(), 0, Qt::AlignHCenter);

    if (!productSite.isEmpty()) {
        auto* site = new QLabel(this);
        site->setTextFormat(Qt::RichText);
        site->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(productSite.toString(QUrl::FullyEncoded).toHtmlEscaped(), productSite.host().toHtmlEscaped()));
        site->setOpenExternalLinks(true);
        // The link is reached by Tab and followed by Return, as the settings' other links.
        site->setTextInteractionFlags(Qt::TextBrowserInteraction);
        auto* siteRow = new QHBoxLayout;
        auto* globe = new QLabel(this);
        globe->setPixmap(
            SettingsIcons::globe(palette().color(QPalette::Link), fontMetrics().height(), devicePixelRatioF()));
        siteRow->addWidget(globe);
        siteRow->addWidget(site);
        column->addLayout(siteRow);
        column->setAlignment(siteRow, Qt::AlignHCenter);
    }
    column->addWidget(feedbackRow(), 0, Qt::AlignHCenter);

    column->addWidget(SettingsStyle::grayLabel(tr("Copyright © 2026 Quillwork. All rights reserved."), this), 0,
                      Qt::AlignHCenter);
    column->addStretch(1);
}

// Hidden while still whole: the version block reacts to being hidden by building a message, which a window half
// way through its destruction cannot take.
AboutSettingsView::~AboutSettingsView()
{
    hide();
}

QWidget* AboutSettingsView::versionBlock()
{
    const auto checkVersion = [this]() -> QFuture<bool> {
        return vectorvault::continueOn(this, m_versionChecker.checkVersion()).then([] { return true; });
    };
    auto* block = new LoadingView<bool>(
        checkVersion,
        [this](bool) {
            auto* lines = new QWidget;
            auto* layout = new QVBoxLayout(lines);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto* notice = captionLabel(lines);
            SettingsStyle::setTextColour(notice, QColor(0x1a, 0x73, 0xe8));
            auto* version = captionLabel(lines);
            SettingsStyle::makeGray(version);
            version->setText(tr("Version %1").arg(VersionChecker::currentVersion()));
            layout->addWidget(notice);
            layout->addWidget(version);
            // The notice follows the checker, also for a check made elsewhere.
            const auto showNotice = [this, notice] {
                const auto latest = m_versionChecker.latestVersion();
                const bool shown = latest && m_versionChecker.isUpdateAvailable();
                notice->setText(shown ? tr("Newest version available: %1").arg(*latest) : QString());
                notice->setVisible(shown);
            };
            showNotice();
            connect(&m_versionChecker, &VersionChecker::changed, notice, showNotice);
            return lines;
        },
        this);
    return block;
}

QWidget* AboutSettingsView::feedbackRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    m_mailButton = new QPushButton(row);
    m_mailButton->setFlat(true);
    m_mailButton->setCursor(Qt::PointingHandCursor);
    m_mailButton->setIcon(
        SettingsIcons::envelope(palette().color(QPalette::Link), fontMetrics().height(), devicePixelRatioF()));
    m_mailButton->setText(feedbackAddress());
    QFont linkFont = m_mailButton->font();
    linkFont.setUnderline(true);
    m_mailButton->setFont(linkFont);
    QPalette linkPalette = m_mailButton->palette();
    linkPalette.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
    m_mailButton->setPalette(linkPalette);
    connect(m_mailButton, &QPushButton::clicked, this, &AboutSettingsView::composeFeedbackMail);

    m_copyButton = new QToolButton(row);
    m_copyButton->setAutoRaise(true);
    m_copyButton->setIcon(
        SettingsIcons::copy(palette().color(QPalette::WindowText), fontMetrics().height(), devicePixelRatioF()));
    nameIconButton(*m_copyButton, tr("Copy to clipboard"));
    connect(m_copyButton, &QToolButton::clicked, this, &AboutSettingsView::copyFeedbackAddress);

    layout->addWidget(m_mailButton);
    layout->addWidget(m_copyButton);
    return row;
}

void AboutSettingsView::composeFeedbackMail()
{
    QDesktopServices::openUrl(feedbackMailUrl());
}

void AboutSettingsView::copyFeedbackAddress()
{
    // Only the address, as plain text: whatever the clipboard held before is gone.
    auto* plainText = new QMimeData;
    plainText->setText(feedbackAddress());
    QGuiApplication::clipboard()->setMimeData(plainText);
}

} // namespace quillwork
