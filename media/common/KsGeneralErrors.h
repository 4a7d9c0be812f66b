#pragma once

#include <QObject>

// Result codes of the recording modules and the editor's engine.
class KsGeneralErrors
{
    Q_GADGET
public:
    enum ErrorCode {
        ALREADY = 1,
        OK = 0,
        NOT_INITED = -401,
        NOT_RUNNING = -402,
        INVALID_PARAMETER = -403,
        DEVICE_MISSING = -404,
        DEVICE_FAILURE = -405,
        INVALID_POINTER = -406,
        OPERATION_NOT_ALLOW = -407,
        OPERATION_FAILURE = -408,
        DEVICE_MAY_RETRY = -409,
    };
    Q_ENUM(ErrorCode)

    // The enumerator's name ("NOT_INITED"), or the number for values outside the set.
    static QString name(int code);
};
