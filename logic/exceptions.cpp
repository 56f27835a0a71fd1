/*
 * Carries each message as its untranslated key and looks up the translation only while printing to
 * standard error, so getMessage returns the German key itself and a printed line the translated
 * text.
 */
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

void meldeFremdeAusnahme(const char* wo, const std::exception& e) {
    std::cerr << sprache::fuelle(sprache::uebersetzt("Unerwarteter Fehler in %s: %s"),
                                 {wo, e.what()})
              << std::endl;
}

eInvalidParameter::eInvalidParameter(const char* message) : gameException(message) {}
