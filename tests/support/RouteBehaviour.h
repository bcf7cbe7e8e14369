#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace quillwork::testing {

// How the fake back-end misbehaves on one route. The default answers normally and at once.
// A "piece" is one streamed event (one SSE event, one JSON line) or, for a one-shot answer, the whole body.
struct RouteBehaviour {
    int httpStatus = 0; // non-zero: answer with this status and errorBody (a JSON error object when empty)
    QByteArray errorBody;
    bool stall = false;        // read the request and never answer; the connection stays open
    int pieceDelayMs = 0;      // pause before each streamed piece after the first
    int stallAfterPieces = -1; // send this many pieces, then keep the connection open without a word more
    int dropAfterPieces = -1;  // send this many pieces, then close the connection with the stream unfinished
    qint64 cutAtByte = -1;     // close the connection after this many bytes of the body (mid-event if it falls so)
    // Non-zero: answer with the headers and no length, then, in place of the body, one newline this often for ever
    // (an empty event in a stream, white space in a JSON answer): the connection is never idle and never ends.
    int idleTrickleMs = 0;

    // Reads the keys named as the fields above; absent keys keep their defaults.
    static RouteBehaviour fromJson(const QJsonObject& object);
    // A stream whose pieces come this far apart.
    static RouteBehaviour slowPieces(int pieceDelayMs);
    // A stream that falls silent after this many pieces (OpenAI's role-only first event counts as one).
    static RouteBehaviour stallingAfter(int pieces);
    // An answer that never comes, with a newline this often to keep the connection busy.
    static RouteBehaviour idleTrickle(int everyMs);
};

} // namespace quillwork::testing
