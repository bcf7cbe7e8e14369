#include "settings/ModelSettingsView.h"

#include "app/AppSettings.h"
#include "app/ModelPriceRows.h"
#include "settings/PriceBlock.h"
#include "settings/SettingsStyle.h"
#include "widgets/CataloguePickerView.h"
#include "widgets/TemperaturePickerView.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace quillwork {

ModelSettingsView::ModelSettingsView(AppSettings& appSettings, QWidget* parent)
    : QWidget(parent)
    , m_appSettings(appSettings)
    , m_chatPrices(new PriceBlock(this))
    , m_memoryPrices(new PriceBlock(this))
    , m_visionPrices(new PriceBlock(this))
    , m_audioPrices(new PriceBlock(this))
{
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignTop);

    const auto addPicker = [this, column](PickerView* picker, int spaceAbove) {
        if (spaceAbove > 0)
            column->addSpacing(spaceAbove);
        column->addWidget(picker);
        connect(picker, &PickerView::chosen, this, &ModelSettingsView::refresh);
    };

    addPicker(new ModelPickerView(m_appSettings, this), 0);
    column->addWidget(m_chatPrices);
    column->addWidget(SettingsStyle::markdownLabel(
        tr("The model you select will affect the quality of the text generated. The default model is `GPT-3.5 "
           "Turbo`, which is the best balance of quality and cost for Quillwork's features."),
        this));

    addPicker(new EmbeddingsPickerView(m_appSettings, this), 30);
    column->addWidget(m_memoryPrices);
    column->addWidget(SettingsStyle::markdownLabel(
        tr("Embeddings are used for memory and recall. The default model is `On-device embeddings`, which works "
           "without a key or a server and keeps your memory on this machine; `OpenAI V3 Small` finds related texts "
           "best. Quillwork's version of Google AI Studio does not yet support embeddings."),
        this));
    auto* warning = SettingsStyle::markdownLabel(
        tr("**Warning:** The model must match for embeddings to work with older content. Switching may lose content "
           "in search results."),
        this);
    SettingsStyle::setTextColour(warning, SettingsStyle::orange());
    column->addWidget(warning);

    addPicker(new VisionPickerView(m_appSettings, this), 30);
    column->addWidget(m_visionPrices);
    addPicker(new AudioPickerView(m_appSettings, this), 15);
    column->addWidget(m_audioPrices);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    column->addWidget(new TemperaturePickerView(m_appSettings, this));
    column->addWidget(SettingsStyle::markdownLabel(
        tr("You can dial-in the amount of creativity you want from Q&A and most prompts. Some menu prompts are "
           "hard-coded for best results. This changes the model's \"temperature\". Higher is more random, lower is "
           "more consistent."),
        this));
    column->addStretch(1);

    refresh();
}

void ModelSettingsView::refresh()
{
    m_chatPrices->setRows(ModelPriceRows::chat(m_appSettings.model()));
    m_memoryPrices->setRows(ModelPriceRows::memory(m_appSettings.embeddingModel()));
    m_visionPrices->setRows(ModelPriceRows::vision(m_appSettings.visionModel()));
    m_audioPrices->setRows(ModelPriceRows::audio(m_appSettings.audioModel()));
}

} // namespace quillwork
