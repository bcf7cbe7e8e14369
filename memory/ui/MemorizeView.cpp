#include "memory/ui/MemorizeView.h"

#include "app/AppSettings.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/IconButtonName.h"
#include "widgets/InfoView.h"
#include "widgets/Spinner.h"
#include "widgets/StoringGoesOnNote.h"
#include "widgets/SubmitOptions.h"
#include "widgets/symbols/SymbolImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillwork {
namespace {

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

MemorizeView::MemorizeView(AppSettings& settings, SimilarityIndexController& memory, QNetworkAccessManager& network,
                           UserNotificationSender& notifications, ClipboardTextReader& clipboard, bool allowAutoClose,
                           QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_session(
          settings, memory, network, notifications, clipboard, [] { QApplication::beep(); }, allowAutoClose)
{
    setObjectName(QStringLiteral("memorizeView"));
    buildLayout();
    connect(&m_session, &MemorizeSession::changed, this, &MemorizeView::refresh);
    connect(&m_session, &MemorizeSession::dismissRequested, this, [this] { window()->close(); });
    refresh();
}

void MemorizeView::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    setMinimumWidth(550);

    auto* urlRow = new QHBoxLayout;
    m_urlField = new QLineEdit(this);
    m_urlField->setObjectName(QStringLiteral("urlField"));
    m_urlField->setAccessibleName(tr("Web address to memorize"));
    m_urlField->setPlaceholderText(tr("URL to memorize"));
    m_urlField->setClearButtonEnabled(true);
    nameClearButton(*m_urlField);
    urlRow->addWidget(m_urlField, 1);
    m_urlSpinner = new Spinner(12, this);
    m_urlSpinner->setObjectName(QStringLiteral("urlSpinner"));
    urlRow->addWidget(m_urlSpinner);
    column->addLayout(urlRow);

    auto* orRow = new QHBoxLayout;
    orRow->addWidget(divider(this), 1);
    auto* andOr = new QLabel(tr("and/or"), this);
    andOr->setStyleSheet(QStringLiteral("color: gray"));
    orRow->addWidget(andOr);
    orRow->addWidget(divider(this), 1);
    column->addLayout(orRow);

    m_editor = new CustomTextEditor(tr("Text to memorize"), 20, this);
    column->addWidget(m_editor);

    auto* submitRow = new QHBoxLayout;
    submitRow->setContentsMargins(0, 10, 0, 0);
    auto* description = new QLabel(tr("Input text and/or a URL to be added to the Quillwork corpus for later recall "
                                      "and question answering.\n\n- URLs must be publicly accessible to get their "
                                      "content.\n- There are no Ai costs for memorization and retrieval.\n- All "
                                      "content is stored on your device."),
                                   this);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: gray"));
    submitRow->addWidget(description, 1);
    submitRow->addSpacing(20);
    auto* submitColumn = new QVBoxLayout;
    m_submit = new QPushButton(symbolImage(QStringLiteral("brain"), QColor(0, 122, 255)), tr("Remember it"), this);
    m_submit->setObjectName(QStringLiteral("rememberButton"));
    m_submit->setToolTip(tr("Ctrl+Return"));
    m_submit->setDefault(true);
    m_submitSpinner = new Spinner(12, m_submit);
    m_submitSpinner->move(8, (m_submit->sizeHint().height() - 12) / 2);
    connect(m_submit, &QPushButton::clicked, &m_session, &MemorizeSession::saveAndMaybeClose);
    submitColumn->addWidget(m_submit);
    m_closeToggle = addSubmitOptions(*submitColumn, m_settings, m_session.allowAutoClose(), this);
    submitColumn->addStretch();
    submitRow->addLayout(submitColumn);
    column->addLayout(submitRow);

    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(tr("Memorizing"));
    m_progress->setObjectName(QStringLiteral("memorizeProgress"));
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_storingGoesOn = storingGoesOnNote(this);
    column->addWidget(m_storingGoesOn);

    m_messages = new QVBoxLayout;
    column->addLayout(m_messages);
    column->addStretch();

    submitOnCtrlReturn(*this, *m_submit);
    connect(m_urlField, &QLineEdit::returnPressed, this, [this] {
        if (m_submit->isEnabled()) {
            m_submit->click();
        }
    });
    connect(m_urlField, &QLineEdit::textChanged, &m_session, &MemorizeSession::setUrl);
    connect(m_editor, &CustomTextEditor::textChanged, &m_session, &MemorizeSession::setText);
}

void MemorizeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_session.windowShown();
}

void MemorizeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_session.windowHidden();
}

void MemorizeView::refresh()
{
    // The session rewrites the fields (the clipboard's text, an address moved to its own field, the fields cleared
    // after a save): a text the user did not type there is offered selected, so that typing replaces it.
    if (m_urlField->text() != m_session.url()) {
        m_urlField->setText(m_session.url());
    }
    if (m_editor->text() != m_session.text()) {
        m_editor->offerText(m_session.text());
    }
    const bool saving = m_session.isSaving();
    m_submit->setEnabled(m_session.canSave());
    m_submit->setIcon(saving ? QIcon() : symbolImage(QStringLiteral("brain"), QColor(0, 122, 255)));
    m_submitSpinner->setVisible(saving);
    m_urlSpinner->setVisible(m_session.isFetchingPage());
    m_progress->setVisible(saving);
    m_storingGoesOn->setVisible(saving);
    m_progress->setRange(0, m_session.total());
    m_progress->setValue(m_session.progress());
    // What is typed while a save runs would be cleared with the saved text when it ends.
    m_urlField->setReadOnly(saving);
    m_editor->editor()->setReadOnly(saving);
    if (!m_noticeBox) {
        if (const std::optional<QString> notice = m_session.memoryFileNotice()) {
            m_noticeBox = new InfoView(*notice, std::nullopt, InfoLevels::warn, this);
            m_noticeBox->setObjectName(QStringLiteral("memoryNotice"));
            m_messages->insertWidget(0, m_noticeBox);
        }
    }
    showMessage(m_successBox, m_session.successMessage(), InfoLevels::success, QStringLiteral("successBox"));
    showMessage(m_errorBox, m_session.errorMessage(), InfoLevels::error, QStringLiteral("errorBox"));
}

void MemorizeView::showMessage(QPointer<InfoView>& box, const std::optional<QString>& message, InfoLevels level,
                               const QString& name)
{
    if ((box ? box->title() : std::nullopt) == message) {
        return;
    }
    delete box;
    if (message) {
        box = new InfoView(*message, std::nullopt, level, this);
        box->setObjectName(name);
        m_messages->addWidget(box);
    }
}

} // namespace quillwork
