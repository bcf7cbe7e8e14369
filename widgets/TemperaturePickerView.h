#pragma once

#include "widgets/PickerView.h"

namespace quillwork {

class AppSettings;

// The creativity choice: the five temperatures, from the most random to the most consistent.
class TemperaturePickerView final : public PickerView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemperaturePickerView)

public:
    explicit TemperaturePickerView(AppSettings& settings, QWidget* parent = nullptr);

private:
    void refresh();

    AppSettings& m_settings;
};

} // namespace quillwork
