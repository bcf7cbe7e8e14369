#pragma once

#include <QNetworkReply>
#include <QString>

namespace quillwork {

// Why a request failed below HTTP, in a few words that fit after "could not be fetched: " or in brackets
// ("the server refused the connection"). Qt's own text never reaches the user: it is not in the program's words,
// and for some errors it quotes the address with its password.
QString networkFailureWords(QNetworkReply::NetworkError error);

} // namespace quillwork
