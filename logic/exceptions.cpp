#include "logic/exceptions.h"

#include <iostream>

gameException::gameException(const char* message) : message(message) {}

const char* gameException::getMessage() const {
    return message;
}

void gameException::print() const noexcept {
    std::cerr << what() << ": " << message << "\n";
}

eInvalidParameter::eInvalidParameter(const char* message) : gameException(message) {}
