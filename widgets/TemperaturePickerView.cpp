#include "widgets/TemperaturePickerView.h"

#include "app/AppSettings.h"

namespace quillwork {

TemperaturePickerView::TemperaturePickerView(AppSettings& settings, QWidget* parent)
    : PickerView(tr("Creativity:"), parent)
    , m_settings(settings)
{
    connect(this, &PickerView::chosen, this, [this](const QVariant& value) {
        if (const std::optional<Temperature> temperature = fromRawValue<Temperature>(value.toString())) {
            m_settings.setTemperature(*temperature);
        }
        refresh();
    });
    refresh();
}

void TemperaturePickerView::refresh()
{
    const QList<Row> rows{
        {tr("Highest"), tr("Most random (2.0)"), rawValue(Temperature::highest)},
        {tr("High"), tr("Very random, high creativity (1.0)"), rawValue(Temperature::high)},
        {tr("Medium-high (default)"), tr("More creative, less consistent (0.7)"), rawValue(Temperature::mediumHigh)},
        {tr("Medium"), tr("Balanced, less random (0.3)"), rawValue(Temperature::medium)},
        {tr("Low"), tr("Most consistent (0.1)"), rawValue(Temperature::low)},
    };
    setRows(rows, rawValue(m_settings.temperature()));
}

} // namespace quillwork
