#include "tests/support/RouteBehaviour.h"

namespace quillwork::testing {

RouteBehaviour RouteBehaviour::fromJson(const QJsonObject& object)
{
    RouteBehaviour behaviour;
    behaviour.httpStatus = object.value(QStringLiteral("httpStatus")).toInt(behaviour.httpStatus);
    behaviour.errorBody = object.value(QStringLiteral("errorBody")).toString().toUtf8();
    behaviour.stall = object.value(QStringLiteral("stall")).toBool(behaviour.stall);
    behaviour.pieceDelayMs = object.value(QStringLiteral("pieceDelayMs")).toInt(behaviour.pieceDelayMs);
    behaviour.stallAfterPieces = object.value(QStringLiteral("stallAfterPieces")).toInt(behaviour.stallAfterPieces);
    behaviour.dropAfterPieces = object.value(QStringLiteral("dropAfterPieces")).toInt(behaviour.dropAfterPieces);
    behaviour.cutAtByte = object.value(QStringLiteral("cutAtByte")).toInteger(behaviour.cutAtByte);
    behaviour.idleTrickleMs = object.value(QStringLiteral("idleTrickleMs")).toInt(behaviour.idleTrickleMs);
    return behaviour;
}

RouteBehaviour RouteBehaviour::slowPieces(int pieceDelayMs)
{
    RouteBehaviour behaviour;
    behaviour.pieceDelayMs = pieceDelayMs;
    return behaviour;
}

RouteBehaviour RouteBehaviour::stallingAfter(int pieces)
{
    RouteBehaviour behaviour;
    behaviour.stallAfterPieces = pieces;
    return behaviour;
}

RouteBehaviour RouteBehaviour::idleTrickle(int everyMs)
{
    RouteBehaviour behaviour;
    behaviour.idleTrickleMs = everyMs;
    return behaviour;
}

} // namespace quillwork::testing
