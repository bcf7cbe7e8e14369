#include "app/ModelPriceRows.h"

#include "app/PriceText.h"

namespace quillwork::ModelPriceRows {

namespace {

const QString input = QStringLiteral("**Input**:");

} // namespace

QList<PriceRow> chat(Model model)
{
    const ModelInfo details = info(model);
    QList<PriceRow> rows{{input, PriceText::perThousandTokens(details.inputPrice, 6)},
                         {QStringLiteral("**Output**:"), PriceText::perThousandTokens(details.outputPrice, 6)}};
    // An Ollama server's context size depends on the model it runs, which the catalogue cannot know.
    if (details.provider != Provider::ollama)
        rows.append({QStringLiteral("**Context**:"), PriceText::maxTokens(details.contextTokens)});
    return rows;
}

QList<PriceRow> memory(EmbeddingsModel model)
{
    const EmbeddingsModelInfo details = info(model);
    QList<PriceRow> rows{{input, PriceText::perThousandTokens(details.price, 5)}};
    if (details.dimensions != 0)
        rows.append({QStringLiteral("**Dimensions**:"), PriceText::dimensions(details.dimensions)});
    return rows;
}

QList<PriceRow> vision(VisionModel model)
{
    return {{input, PriceText::perThousandTokens(info(model).price, 3)}};
}

QList<PriceRow> audio(AudioModel model)
{
    return {{input, PriceText::perMinute(info(model).price)}};
}

} // namespace quillwork::ModelPriceRows
