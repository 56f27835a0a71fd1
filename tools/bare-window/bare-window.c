/* The least a GLUT program does before its first picture: opens a 600 x 600 window like the
 * game's and swaps once. The yardstick for the game's start to its first drawn frame. */
#include <GL/glut.h>
#include <stdlib.h>

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    exit(0);
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(600, 600);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("bare-window");
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
