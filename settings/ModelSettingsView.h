#pragma once

#include <QWidget>

namespace quillwork {

class AppSettings;
class PriceBlock;

// The "Model" tab: the chat, memory, vision and audio models and the creativity, with what each chosen model
// costs or offers from the model catalogue.
class ModelSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelSettingsView)

public:
    explicit ModelSettingsView(AppSettings& appSettings, QWidget* parent = nullptr);

    // Shows the figures of the models now chosen.
    void refresh();

    PriceBlock* chatPrices() const { return m_chatPrices; }
    PriceBlock* memoryPrices() const { return m_memoryPrices; }
    PriceBlock* visionPrices() const { return m_visionPrices; }
    PriceBlock* audioPrices() const { return m_audioPrices; }

private:
    AppSettings& m_appSettings;
    PriceBlock* m_chatPrices;
    PriceBlock* m_memoryPrices;
    PriceBlock* m_visionPrices;
    PriceBlock* m_audioPrices;
};

} // namespace quillwork
