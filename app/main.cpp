#include <GL/glut.h>

#include <exception>
#include <iostream>

#include "app/shell.h"
#include "logic/exceptions.h"

int main(int argc, char** argv) {
    try {
        spiel = new logic::Spiel();
        try {
            b.getNewBoxTexture();
        } catch (const gameException& e) {
            e.print();
        }
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(600, 600);
        glutInitWindowPosition(100, 100);
        glutCreateWindow(argv[0]);
        init();
        glutDisplayFunc(display);
        glutReshapeFunc(reshape);
        glutKeyboardFunc(keyboard);
        glutSpecialFunc(special);
        glutIgnoreKeyRepeat(1);
        glutMouseFunc(mouse);
        Timer(0);
        glutMainLoop();
    } catch (const std::exception& e) {
        std::cerr << "Uncaught Exception!! ( " << e.what() << " )" << std::endl;
        return 1;
    }
    return 0;
}
