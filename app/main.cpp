/*
 * Settles everything that can end the start early before a window exists: the command line, the
 * picture folder, then the saved game, a network game and the sound. Only then come the window and
 * its callbacks, which do the work once glutMainLoop runs. The exit status is 2 for a bad command
 * line, 1 for missing pictures or an exception.
 */
#include <GL/glut.h>

#include <exception>
#include <iostream>
#include <string>

#include "app/aufruf.h"
#include "app/fenster.h"
#include "app/netzdeckel.h"
#include "app/netzspiel.h"
#include "app/shell.h"
#include "logic/exceptions.h"
#include "router/router.h"
#include "sound/ton.h"
#include "sprache/sprache.h"

int main(int argc, char** argv) {
    // The language first, so that --help and every line after it speak it.
    sprache::waehleFuerAufruf(argc, argv);
    std::string fehlerText;
    bool ohneTon = false;
    NetzAufruf netz;
    switch (pruefeAufruf(argc, argv, fehlerText, &ohneTon, &netz)) {
        case Aufruf::hilfe:
            std::cout << hilfeText();
            return 0;
        case Aufruf::version:
            std::cout << versionsText();
            return 0;
        case Aufruf::fehler:
            std::cerr << fehlerText << "\n\n" << hilfeText();
            return 2;
        case Aufruf::spielen:
            break;
    }
    if (!findeBilderOrdner()) {
        std::cerr << sprache::uebersetzt(keineBilderText);
        return 1;
    }
    try {
        spiel = new logic::Spiel();
        spielstand::uebernimm();
        // Stays empty without a save; starte then gets null and a join takes no earlier seat back.
        gespeicherterStand = spielstand::lade();
        // Must precede uebernimmAufruf, where opening a game already asks the router.
        router::erlaube(!netz.ohneRouter);
        netzspiel::starte(netz, gespeicherterStand ? &*gespeicherterStand : nullptr);
        netzdeckel::uebernimmAufruf(netz);  // a port that does not open is shown on the lid
        uebernimmEinstellungen();
        if (!ohneTon) ton::oeffne();
        // A gameException here is only printed and the start goes on; the outer handler would end
        // the program.
        try {
            b.getNewBoxTexture();
        } catch (const gameException& e) {
            e.print();
        }
        // The defaults before glutInit, so that its -geometry overrides them.
        glutInitWindowSize(600, 600);
        glutInitWindowPosition(100, 100);
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutCreateWindow(fensterTitel);
        // Needs the current window, so it follows glutCreateWindow.
        kennzeichneFenster();
        bindeUmschaltTab();
        init();
        glutDisplayFunc(fensterZeichnen);
        glutWindowStatusFunc(fensterStatus);
        glutReshapeFunc(reshape);
        glutKeyboardFunc(keyboard);
        glutSpecialFunc(special);
        // A held key calls keyboard or special once, not repeatedly.
        glutIgnoreKeyRepeat(1);
        glutMouseFunc(mouse);
        glutTimerFunc(40, Timer, 0);  // the first frame comes with the window's mapping
        glutMainLoop();
    } catch (const std::exception& e) {
        meldeFremdeAusnahme("main", e);
        return 1;
    }
    return 0;
}
