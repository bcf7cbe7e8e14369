#pragma once

#include "app/SettingKey.h"
#include "base/AudioModel.h"
#include "base/EmbeddingsModel.h"
#include "base/Model.h"
#include "base/Provider.h"
#include "base/Temperature.h"
#include "base/VisionModel.h"
#include "services/chat/ChatSettings.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quillwork {

// The application's persisted configuration, one INI key per setting under the setting's own name (the table of
// keys, defaults and storage forms is SettingsTable), plus the checks made on it. The program makes one and hands it
// to whoever reads or writes a setting, so that every window hears every change: an instance announces only its own
// writes. The API tokens live in TokenStore. It is also what the chat service needs of the settings. Readable from
// any thread; setters are called on the main thread.
class AppSettings final : public QObject, public ChatSettings {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSettings)

public:
    // Keeps the settings file to its user (keepSettingsFilePrivate).
    explicit AppSettings(QObject* parent = nullptr);

    // Why the settings file must not be used (it is not a regular file of the user's own), naming it; empty when it
    // may be. The program stops then, before anything reads or writes it.
    QString fileRefusal() const;

    bool playSounds() const;
    void setPlaySounds(bool value);
    bool showNotifications() const;
    void setShowNotifications(bool value);
    bool submitAndClose() const;
    void setSubmitAndClose(bool value);
    QString openAIToken() const override;
    void setOpenAIToken(const QString& value);
    QString googleGeminiToken() const override;
    void setGoogleGeminiToken(const QString& value);
    bool ollamaEnabled() const;
    void setOllamaEnabled(bool value);
    QString ollamaURL() const override;
    void setOllamaURL(const QString& value);
    // The address of an Ollama server on this machine, the default of ollamaURL.
    static QString defaultOllamaURL();
    QString ollamaModel() const override;
    void setOllamaModel(const QString& value);
    QString userId() const;
    void setUserId(const QString& value);
    Model model() const;
    void setModel(Model value);
    EmbeddingsModel embeddingModel() const;
    void setEmbeddingModel(EmbeddingsModel value);
    AudioModel audioModel() const;
    void setAudioModel(AudioModel value);
    VisionModel visionModel() const;
    void setVisionModel(VisionModel value);
    Temperature temperature() const;
    void setTemperature(Temperature value);
    QString customPrompt() const;
    void setCustomPrompt(const QString& value);
    std::optional<QString> lastUsedMenuPrompt() const;
    void setLastUsedMenuPrompt(const std::optional<QString>& value);
    std::optional<QString> lastUsedMenuPromptName() const;
    void setLastUsedMenuPromptName(const std::optional<QString>& value);
    std::optional<bool> lastUsedMenuPromptCreativity() const;
    void setLastUsedMenuPromptCreativity(std::optional<bool> value);
    std::optional<QString> lastUsedPrompt() const;
    void setLastUsedPrompt(const std::optional<QString>& value);
    std::optional<QString> lastUsedPromptName() const;
    void setLastUsedPromptName(const std::optional<QString>& value);
    QStringList qaRecent() const;
    void setQaRecent(const QStringList& value);
    QString casualSample() const;
    void setCasualSample(const QString& value);
    QString professionalSample() const;
    void setProfessionalSample(const QString& value);

    // At least one chat back-end is configured: OpenAI, Gemini or Ollama, tried in that order.
    bool hasKeys() const override;
    bool hasCredentials(Provider provider) const override;
    bool isAvailable(Model model) const;
    bool isAvailable(EmbeddingsModel model) const;
    bool isAvailable(AudioModel model) const;
    bool isAvailable(VisionModel model) const;
    QList<VisionModel> availableVisionModels(const QList<VisionModel>& models = allCases<VisionModel>()) const;
    QList<AudioModel> availableAudioModels(const QList<AudioModel>& models) const;
    // The model of the menu's prompts: the chat model, with the expensive GPT-4 models replaced by GPT-3.5 Turbo.
    Model menuPromptModel() const;

    // Appends a new question; past 20 entries only the newest 15 stay. A question already listed stays in place.
    void addQARecent(const QString& question);

    // The token store's word, and the window opener's settings window: the chat service's guard needs both.
    void whenTokensKnown(QObject* context, std::function<void()> work) override;
    void showSettingsWindow(std::optional<Provider> toSetUp) override;

Q_SIGNALS:
    // After this object wrote a setting with a new value, so every window that shares it shows the change at once.
    // A write of the value the setting already has neither writes nor emits.
    void changed(quillwork::SettingKey key);

private:
    // The setting as its table row says it is stored, or its default while the store lacks it.
    QVariant storedForm(SettingKey key) const;
    // Stores the stored form (an invalid one removes the key) and announces the change.
    void write(SettingKey key, const QVariant& storedForm);
    template <typename T> T value(SettingKey key) const;
    template <typename T> void setValue(SettingKey key, const T& newValue);

    QString m_filePath;
    QString m_fileRefusal;
};

} // namespace quillwork
