#pragma once

#include "base/AudioModel.h"
#include "base/EmbeddingsModel.h"
#include "base/Model.h"
#include "base/VisionModel.h"

#include <QList>
#include <QString>

namespace quillwork {

// One line of a price block under a model picker: a Markdown label ("**Input**:") and its figure.
struct PriceRow {
    QString label;
    QString value;

    friend bool operator==(const PriceRow&, const PriceRow&) = default;
};

// What the Model tab shows under each picker, from the model catalogue.
namespace ModelPriceRows {

QList<PriceRow> chat(Model model);
QList<PriceRow> memory(EmbeddingsModel model);
QList<PriceRow> vision(VisionModel model);
QList<PriceRow> audio(AudioModel model);

} // namespace ModelPriceRows

} // namespace quillwork
