#include "settings/TokensSettingsView.h"

#include "app/AppSettings.h"
#include "app/TokenStore.h"
#include "settings/SecretField.h"
#include "settings/SettingsStyle.h"
#include "settings/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QVBoxLayout>

namespace quillwork {

TokensSettingsView::TokensSettingsView(AppSettings& appSettings, QWidget* parent)
    : QWidget(parent)
    , m_appSettings(appSettings)
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignTop);

    auto* notes = new QVBoxLayout;
    notes->setSpacing(2);
    notes->addWidget(SettingsStyle::boldLabel(
        tr("At least one API Token, or an Ollama server, is required for Quillwork's operation.\nThe tokens are only "
           "saved on your device."),
        this));
    auto* cost = new QLabel(tr("Quillwork uses this token to make API calls for text, embeddings, and voice, which "
                               "will cost you money to use that service."),
                            this);
    cost->setWordWrap(true);
    notes->addWidget(cost);
    m_storage = SettingsStyle::grayLabel(QString(), this);
    m_storage->setWordWrap(true);
    notes->addWidget(m_storage);
    m_fileError = SettingsStyle::boldLabel(QString(), this);
    m_fileError->setWordWrap(true);
    SettingsStyle::setTextColour(m_fileError, SettingsStyle::pink());
    notes->addWidget(m_fileError);
    m_warning = SettingsStyle::boldLabel(
        tr("No chat back-end is usable yet. Please add an API key here, or set up an Ollama server and model on the "
           "Ollama tab, for Quillwork to function."),
        this);
    QFont warningFont = m_warning->font();
    warningFont.setItalic(true);
    m_warning->setFont(warningFont);
    SettingsStyle::setTextColour(m_warning, SettingsStyle::pink());
    notes->addWidget(m_warning);
    column->addLayout(notes);

    auto* panel = new TintedPanel(this);
    panel->setMaximumHeight(400);
    new QVBoxLayout(panel);
    const ProviderRows openAI = addProvider(
        panel, tr("OpenAI API Token"), 5, QStringLiteral("sk-Ab12Cd34Ef56Gh78..."), tr("OpenAI API keys"),
        QStringLiteral("https://platform.openai.com/account/api-keys"), tr("Chat + Embeddings + Vision + Audio"));
    m_openAIEnabled = openAI.enabled;
    m_openAIField = openAI.field;
    const ProviderRows gemini = addProvider(
        panel, tr("Google Gemini API Token"), 30, QStringLiteral("AIzaSyAb12Cd34Ef56Gh78..."),
        tr("Google AI Studio API keys"), QStringLiteral("https://aistudio.google.com/app/apikey"), tr("Chat"));
    m_geminiEnabled = gemini.enabled;
    m_geminiField = gemini.field;
    column->addWidget(panel);
    column->addStretch(1);

    refresh();
    showFileError(TokenStore::instance().fileError());
    connect(m_openAIField, &QLineEdit::textEdited, this, [this](const QString& token) {
        m_appSettings.setOpenAIToken(token);
        refresh();
    });
    connect(m_geminiField, &QLineEdit::textEdited, this, [this](const QString& token) {
        m_appSettings.setGoogleGeminiToken(token);
        refresh();
    });
    connect(&TokenStore::instance(), &TokenStore::placeChanged, this, &TokensSettingsView::refresh);
    connect(&TokenStore::instance(), &TokenStore::tokenPlacesChanged, this, &TokensSettingsView::showStoragePlace);
    connect(&TokenStore::instance(), &TokenStore::fileErrorChanged, this, &TokensSettingsView::showFileError);
    // The keyring is opened when the tokens are first read, here or elsewhere: what it holds arrives later.
    connect(&TokenStore::instance(), &TokenStore::keyringRead, this, &TokensSettingsView::refresh);
}

TokensSettingsView::ProviderRows TokensSettingsView::addProvider(QWidget* panel, const QString& title, int spaceAbove,
                                                                 const QString& example, const QString& linkText,
                                                                 const QString& linkUrl, const QString& note)
{
    auto* column = static_cast<QVBoxLayout*>(panel->layout());
    column->addSpacing(spaceAbove);

    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = SettingsStyle::boldLabel(title, panel);
    titleLabel->setWordWrap(false);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleLabel->setFont(titleFont);
    titleRow->addWidget(titleLabel, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    auto* enabled = new QLabel(tr("Enabled"), panel);
    SettingsStyle::setTextColour(enabled, SettingsStyle::green());
    titleRow->addWidget(enabled, 0, Qt::AlignBottom);
    column->addLayout(titleRow);

    auto* exampleLabel = SettingsStyle::grayLabel(tr("Example: ") + example, panel);
    QFont exampleFont = exampleLabel->font();
    exampleFont.setItalic(true);
    exampleLabel->setFont(exampleFont);
    column->addWidget(exampleLabel);

    auto* field = new SecretField(title, panel);
    column->addWidget(field);

    auto* helpRow = new QHBoxLayout;
    auto* link = SettingsStyle::markdownLabel(QStringLiteral("[%1](%2)").arg(linkText, linkUrl), panel);
    link->setWordWrap(false);
    helpRow->addWidget(link, 0, Qt::AlignVCenter);
    helpRow->addStretch(1);
    helpRow->addWidget(SettingsStyle::grayLabel(note, panel), 0, Qt::AlignVCenter);
    column->addLayout(helpRow);

    return {enabled, field->lineEdit()};
}

void TokensSettingsView::refresh()
{
    const QString openAIToken = m_appSettings.openAIToken();
    const QString geminiToken = m_appSettings.googleGeminiToken();
    if (m_openAIField->text() != openAIToken)
        m_openAIField->setText(openAIToken);
    if (m_geminiField->text() != geminiToken)
        m_geminiField->setText(geminiToken);
    m_openAIEnabled->setVisible(m_appSettings.hasCredentials(Provider::openai));
    m_geminiEnabled->setVisible(m_appSettings.hasCredentials(Provider::google));
    m_warning->setVisible(!m_appSettings.hasKeys());
    showStoragePlace();
}

// Says where each token is kept as it is now, token by token: one may be in the keyring while another went to the
// file when the keyring did not answer. A token that could not be saved is left to the error line below.
void TokensSettingsView::showStoragePlace()
{
    const TokenStore& store = TokenStore::instance();
    const std::pair<QString, QString> tokens[] = {{QStringLiteral("openAIToken"), tr("the OpenAI token")},
                                                  {QStringLiteral("googleGeminiToken"), tr("the Gemini token")}};
    QMap<TokenStore::Place, QStringList> kept;
    for (const auto& [key, name] : tokens) {
        if (!store.token(key).isEmpty()) {
            kept[store.placeOf(key)].append(name);
        }
    }
    const auto names = [&kept](TokenStore::Place place) { return kept.value(place).join(tr(" and ")); };
    QStringList sentences;
    if (kept.contains(TokenStore::Place::Keyring)) {
        sentences.append(tr("Kept in your desktop's keyring: %1.").arg(names(TokenStore::Place::Keyring)));
    }
    if (kept.contains(TokenStore::Place::File)) {
        sentences.append(tr("Kept in %1, readable only by you, until a start where your desktop's keyring answers: %2.")
                             .arg(store.fallbackFilePath(), names(TokenStore::Place::File)));
    }
    if (kept.contains(TokenStore::Place::Undecided)) {
        sentences.append(
            tr("Waiting for your desktop's keyring to keep %1...").arg(names(TokenStore::Place::Undecided)));
    }
    if (kept.isEmpty()) {
        sentences.append(newTokenPlace());
    }
    m_storage->setText(sentences.join(QLatin1Char(' ')));
    m_storage->setVisible(!m_storage->text().trimmed().isEmpty());
}

// Where a token entered now would go.
QString TokensSettingsView::newTokenPlace() const
{
    const TokenStore& store = TokenStore::instance();
    switch (store.place()) {
    case TokenStore::Place::Keyring:
        return tr("A token you enter is kept in your desktop's keyring.");
    case TokenStore::Place::File:
        return store.fileError().isEmpty()
                   ? tr("No keyring answered, so a token you enter is kept in %1, readable only by you.")
                         .arg(store.fallbackFilePath())
                   : QString();
    case TokenStore::Place::Undecided:
    case TokenStore::Place::Unsaved:
        break;
    }
    return store.usesKeyring() ? tr("Waiting for your desktop's keyring...")
                               : tr("A token you enter is kept in your desktop's keyring.");
}

void TokensSettingsView::showFileError(const QString& error)
{
    m_fileError->setText(error.isEmpty() ? QString()
                                         : tr("The tokens could not be saved: %1. They work until Quillwork quits; "
                                              "once that is mended, enter them again to save them.")
                                               .arg(error));
    m_fileError->setVisible(!error.isEmpty());
}

bool TokensSettingsView::warningShown() const
{
    return !m_warning->isHidden();
}

bool TokensSettingsView::openAIEnabledShown() const
{
    return !m_openAIEnabled->isHidden();
}

bool TokensSettingsView::geminiEnabledShown() const
{
    return !m_geminiEnabled->isHidden();
}

QString TokensSettingsView::storageText() const
{
    return m_storage->text();
}

QString TokensSettingsView::fileErrorText() const
{
    return m_fileError->isHidden() ? QString() : m_fileError->text();
}

} // namespace quillwork
