#include "widgets/CataloguePickerView.h"

#include <QCoreApplication>

namespace quillwork {
namespace {

template <typename Enum> QList<Enum> availableCases(const AppSettings& settings)
{
    QList<Enum> available;
    for (const Enum model : allCases<Enum>()) {
        if (settings.isAvailable(model)) {
            available.append(model);
        }
    }
    return available;
}

QString pickerTitle(const char* text)
{
    return QCoreApplication::translate("CataloguePickerView", text);
}

} // namespace

QString CataloguePickerTraits<Model>::title()
{
    return pickerTitle("AI model:");
}

QList<Model> CataloguePickerTraits<Model>::available(const AppSettings& settings)
{
    return availableCases<Model>(settings);
}

QString CataloguePickerTraits<EmbeddingsModel>::title()
{
    return pickerTitle("Memory model:");
}

QList<EmbeddingsModel> CataloguePickerTraits<EmbeddingsModel>::available(const AppSettings& settings)
{
    return availableCases<EmbeddingsModel>(settings);
}

QString CataloguePickerTraits<VisionModel>::title()
{
    return pickerTitle("Vision model:");
}

QList<VisionModel> CataloguePickerTraits<VisionModel>::available(const AppSettings& settings)
{
    return settings.availableVisionModels();
}

QString CataloguePickerTraits<AudioModel>::title()
{
    return pickerTitle("Audio model:");
}

QList<AudioModel> CataloguePickerTraits<AudioModel>::available(const AppSettings& settings)
{
    return settings.availableAudioModels(allCases<AudioModel>());
}

} // namespace quillwork
