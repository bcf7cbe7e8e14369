#pragma once

#include "services/network/ServiceEndpoints.h"

#include <QString>

#include <functional>

class QNetworkAccessManager;

namespace quillwork {

class AudioBackend;
class SimilarityIndexController;
class SpeechRecognitionBackend;
class UserNotificationSender;

// What the dictation window works with, handed in by the composition root (tests hand in their own).
struct DictationEnvironment {
    SimilarityIndexController& memory;
    AudioBackend& audio;
    SpeechRecognitionBackend& speechRecognition;
    QNetworkAccessManager& network;
    ServiceEndpoints endpoints;
    UserNotificationSender& notifications;
    // The desktop's alert sound after a successful remembering.
    std::function<void()> beep;
    // The usage-analytics screen event of a view being built.
    std::function<void(const QString& title)> screenEvent;
    // Where the recordings are kept: the user's private folder unless a test says otherwise.
    QString recordingsDirectory;

    // The folder the recordings go to.
    QString recordingsFolder() const;
};

} // namespace quillwork
