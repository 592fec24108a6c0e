/* Starts a program and reports, as "MILLISECONDS PEAK_RSS_KB CPU_MILLISECONDS", the time until
 * it maps a top-level window whose title contains a text, and its peak resident memory and the
 * processor time it used once it has had a second to paint. Event-driven, so the figure is not
 * rounded to a polling interval.
 *   window-shown TITLE PROGRAM [ARG...]                 (needs a running X server) */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The title as UTF-8 (_NET_WM_NAME), else the plain WM_NAME. */
static int titleContains(Display* d, Window w, const char* text) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False), netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format, found = 0;
    unsigned long items, after;
    unsigned char* value = NULL;
    if (XGetWindowProperty(d, w, netName, 0, 4096, False, utf8, &type, &format, &items, &after, &value) == Success &&
        value) {
        found = strstr((char*)value, text) != NULL;
        XFree(value);
        if (found)
            return 1;
    }
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        found = strstr(name, text) != NULL;
        XFree(name);
    }
    return found;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s TITLE PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double start = nowMs();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", 1);
        dup2(null, 1);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double shown = -1;
    while (shown < 0) {
        /* Give up when the program ends without a window. */
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "%s ended before showing a window\n", argv[2]);
            return 1;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && titleContains(d, e.xmap.window, argv[1])) {
                shown = nowMs();
                break;
            }
        }
        if (shown < 0) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(d), &fds);
            struct timeval tv = {0, 10000};
            select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &tv);
        }
    }
    sleep(1);
    kill(child, SIGTERM);
    int status;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    printf("%.0f %ld %.0f\n", shown - start, usage.ru_maxrss, cpu);
    return 0;
}
