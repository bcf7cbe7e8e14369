#pragma once

#include "app/SettingKey.h"

#include <QString>
#include <QVariant>

#include <cstdint>

namespace quillwork {

// How a setting's value is kept.
enum class SettingForm : std::uint8_t {
    plain,          // a Bool or a string, as QSettings writes it
    rawValue,       // an enumeration case as its raw value string; an unknown string reads as the default
    optional,       // an optional Bool or string: absent is no key, and writing absent removes the key
    jsonStringList, // a list of strings as the compact JSON text of an array; text that is not one reads as empty
    token,          // an API token, kept by TokenStore, never in the settings file
};

// One persisted setting: the key it is stored under, how, and what it reads as while the store lacks it (the
// default is never written). `defaultValue` is in the stored form: a raw value string for an enumeration, JSON
// text for a list, nothing for an optional.
struct SettingDefinition final {
    SettingKey key;
    QString name;
    SettingForm form;
    QVariant defaultValue;
};

// The row of a setting.
const SettingDefinition& settingDefinition(SettingKey key);

} // namespace quillwork
