#include "logic/exceptions.h"

#include <iostream>

#include "sprache/sprache.h"

gameException::gameException(const char* message) : message(message) {}

const char* gameException::getMessage() const {
    return message;
}

void gameException::print() const noexcept {
    // Every message is German and a key of the catalogue.
    std::cerr << what() << ": " << sprache::uebersetzt(message) << "\n";
}

eInvalidParameter::eInvalidParameter(const char* message) : gameException(message) {}
