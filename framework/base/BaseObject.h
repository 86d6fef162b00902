#pragma once
#include "framework/base/ErrorState.h"

// Base of every framework class and of the programs' classes that need an error code.
class BaseObject : public ErrorState {
public:
    BaseObject() = default;
    ~BaseObject() override = default;
};
