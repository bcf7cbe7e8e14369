#include "memory/ui/MemorizeView.h"

#include "app/AppSettings.h"
#include "base/Log.h"
#include "memory/MemorizeInput.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "services/text/TextUtilities.h"
#include "services/web/UrlContents.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/IconButtonName.h"
#include "widgets/InfoView.h"
#include "widgets/Spinner.h"
#include "widgets/SubmitOptions.h"
#include "widgets/symbols/SymbolImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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

const QString sourceLabel = QStringLiteral("user");

bool isLineBreak(QChar c)
{
    return (c >= QChar(0x0A) && c <= QChar(0x0D)) || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

QString trimmedOfLineBreaks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLineBreak(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isLineBreak(text.at(end - 1))) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QString errorDescription(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

MemorizeView::MemorizeView(AppSettings& settings, SimilarityIndexController& memory, QNetworkAccessManager& network,
                           UserNotificationSender& notifications, bool allowAutoClose, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_memory(memory)
    , m_network(network)
    , m_notifications(notifications)
    , m_allowAutoClose(allowAutoClose)
{
    setObjectName(QStringLiteral("memorizeView"));
    m_clearSuccess.setSingleShot(true);
    m_clearSuccess.setInterval(successMessageMs);
    connect(&m_clearSuccess, &QTimer::timeout, this, [this] { setSuccessMessage(std::nullopt); });
    connect(&m_memory, &SimilarityIndexController::changed, this, &MemorizeView::refresh);
    buildLayout(allowAutoClose);
    refresh();
}

void MemorizeView::buildLayout(bool allowAutoClose)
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
    connect(m_submit, &QPushButton::clicked, this, &MemorizeView::saveAndMaybeClose);
    submitColumn->addWidget(m_submit);
    m_closeToggle = addSubmitOptions(*submitColumn, m_settings, allowAutoClose, this);
    submitColumn->addStretch();
    submitRow->addLayout(submitColumn);
    column->addLayout(submitRow);

    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(tr("Memorizing"));
    m_progress->setObjectName(QStringLiteral("memorizeProgress"));
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);

    m_messages = new QVBoxLayout;
    column->addLayout(m_messages);
    column->addStretch();

    submitOnCtrlReturn(*this, *m_submit);
    connect(m_urlField, &QLineEdit::returnPressed, this, [this] {
        if (m_submit->isEnabled()) {
            m_submit->click();
        }
    });
    connect(m_urlField, &QLineEdit::textChanged, this, &MemorizeView::refresh);
    connect(m_editor, &CustomTextEditor::textChanged, this, &MemorizeView::refresh);
}

QString MemorizeView::text() const
{
    return m_editor->text();
}

QString MemorizeView::url() const
{
    return m_urlField->text();
}

void MemorizeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pasteFromClipboard();
}

void MemorizeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_clearSuccess.stop();
    setSuccessMessage(std::nullopt);
}

void MemorizeView::pasteFromClipboard()
{
    // The fields are what is being saved.
    if (m_showLoading) {
        return;
    }
    const QString clipboard = QGuiApplication::clipboard()->text();
    if (clipboard.isEmpty()) {
        return;
    }
    const QString trimmed = trimmedOfLineBreaks(clipboard);
    logLine(QStringLiteral("=> Pasteboard: %1").arg(contentSize(trimmed)));
    if (trimmed.startsWith(QLatin1String("http")) && !trimmed.contains(QLatin1Char('\n'))) {
        m_urlField->setText(trimmed);
    } else {
        m_editor->setText(trimmed);
    }
}

void MemorizeView::saveAndMaybeClose()
{
    if (m_showLoading) {
        return;
    }
    connect(
        this, &MemorizeView::saveFinished, this,
        [this] {
            if (m_allowAutoClose && m_settings.submitAndClose() && !m_errorMessage) {
                window()->close();
            }
        },
        Qt::SingleShotConnection);
    save();
}

void MemorizeView::save()
{
    m_showLoading = true;
    m_isProcessing = true;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    setErrorMessage(std::nullopt);
    setSuccessMessage(std::nullopt);
    logLine(QStringLiteral("=> Sending %1 %2").arg(contentSize(url()), contentSize(text())));

    const MemorizeInput input = MemorizeInput::of(text(), url());
    // The fields show what is fetched: an address typed in the text box moves to its own field, with its scheme.
    if (input.address != url() || input.text != text()) {
        m_urlField->setText(input.address);
        m_editor->setText(input.text);
    }
    const QString textToStore = trimTrailingWhitespace(input.text);
    const QString address = input.address;
    if (address.isEmpty()) {
        memorize(textToStore, address);
        return;
    }
    fetchPageThenMemorize(textToStore, address);
}

void MemorizeView::fetchPageThenMemorize(const QString& typedText, const QString& address)
{
    const QUrl pageUrl(address, QUrl::StrictMode);
    if (!pageUrl.isValid()) {
        memorize(typedText, address);
        return;
    }
    m_showLoadingURL = true;
    refresh();
    fetchPage(m_network, pageUrl).then(this, [this, typedText, address](const FetchedPage& page) {
        m_showLoadingURL = false;
        // A page that gave nothing is an error, and nothing is stored: the typed text without its page is not
        // what the user asked to remember.
        if (!page.text) {
            fail(page.failure);
            return;
        }
        const QString textToStore =
            typedText + QStringLiteral("\nREFERENCE URL: ") + address + QStringLiteral("\nURL CONTENT:\n") + *page.text;
        logLine(QStringLiteral("=> Got content %1").arg(contentSize(textToStore)));
        memorize(textToStore, address);
    });
}

void MemorizeView::memorize(const QString& textToStore, const QString& address)
{
    // Blanks alone, or a page that gave nothing, would store nothing: saying so keeps the window (and the text) open.
    if (textToStore.isEmpty()) {
        fail(address.isEmpty() ? tr("There is nothing to remember: the text is only blank space. Type a text or a "
                                    "web address.")
                               : tr("There is nothing to remember: no text came from %1.").arg(address));
        return;
    }
    refresh();
    m_memory.add(textToStore, address, sourceLabel, [this](int done, int total) { onSaveProgress(done, total); })
        .then(this, [this](const AddResult& result) {
            if (const std::optional<QString> error = result.errorMessage()) {
                fail(*error);
                return;
            }
            saveMemory();
        });
}

void MemorizeView::saveMemory()
{
    m_memory.save().then(this, [this] { succeed(); }).onFailed(this, [this](const std::exception& error) {
        fail(tr("Unresolved error %1").arg(errorDescription(error)));
    });
}

void MemorizeView::succeed()
{
    const QString message = tr("Your text has been remembered.");
    setSuccessMessage(message);
    m_notifications.sendUserNotification(tr("Quillwork memorizes"), message, true);
    if (m_settings.playSounds()) {
        QApplication::beep();
    }
    m_clearSuccess.start();
    endSave(true);
}

// What could not be remembered stays in the fields, so the user can try again.
void MemorizeView::fail(const QString& message)
{
    setErrorMessage(message);
    endSave(false);
}

void MemorizeView::endSave(bool clearFields)
{
    m_showLoading = false;
    m_showLoadingURL = false;
    m_isProcessing = false;
    m_progress->setValue(0);
    if (clearFields) {
        m_editor->setText(QString());
        m_urlField->clear();
    }
    refresh();
    Q_EMIT saveFinished();
}

void MemorizeView::onSaveProgress(int done, int total)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
}

void MemorizeView::setSuccessMessage(const std::optional<QString>& message)
{
    m_successMessage = message;
    delete m_successBox;
    if (message) {
        m_successBox = new InfoView(*message, std::nullopt, InfoLevels::success, this);
        m_successBox->setObjectName(QStringLiteral("successBox"));
        m_messages->addWidget(m_successBox);
    }
}

void MemorizeView::setErrorMessage(const std::optional<QString>& message)
{
    m_errorMessage = message;
    delete m_errorBox;
    if (message) {
        m_errorBox = new InfoView(*message, std::nullopt, InfoLevels::error, this);
        m_errorBox->setObjectName(QStringLiteral("errorBox"));
        m_messages->addWidget(m_errorBox);
    }
}

void MemorizeView::refresh()
{
    const bool empty = m_editor->text().isEmpty() && m_urlField->text().isEmpty();
    m_submit->setEnabled(!empty && !m_showLoading);
    m_submit->setIcon(m_showLoading ? QIcon() : symbolImage(QStringLiteral("brain"), QColor(0, 122, 255)));
    m_submitSpinner->setVisible(m_showLoading);
    m_urlSpinner->setVisible(m_showLoadingURL);
    m_progress->setVisible(m_isProcessing);
    // What is typed while a save runs would be cleared with the saved text when it ends.
    m_urlField->setReadOnly(m_showLoading);
    m_editor->editor()->setReadOnly(m_showLoading);
    if (!m_noticeBox) {
        if (const std::optional<QString> notice = m_memory.memoryFileNotice()) {
            m_noticeBox = new InfoView(*notice, std::nullopt, InfoLevels::warn, this);
            m_noticeBox->setObjectName(QStringLiteral("memoryNotice"));
            m_messages->insertWidget(0, m_noticeBox);
        }
    }
}

} // namespace quillwork
