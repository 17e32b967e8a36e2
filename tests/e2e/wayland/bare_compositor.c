/* A Wayland compositor that offers surfaces and nothing more: no layer shell, as GNOME's
 * offers none. It listens on the socket named on its command line (in XDG_RUNTIME_DIR) and
 * runs until SIGTERM or SIGINT. */
#include <signal.h>
#include <stdio.h>
#include <wayland-server.h>

static void bind_compositor(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    (void)data;
    wl_resource_create(client, &wl_compositor_interface, (int)version, id);
}

static int end(int number, void *display)
{
    (void)number;
    wl_display_terminate(display);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bare_compositor SOCKET\n");
        return 2;
    }
    struct wl_display *display = wl_display_create();
    if (wl_display_add_socket(display, argv[1]) != 0) {
        perror("bare_compositor: the socket");
        return 1;
    }
    wl_display_init_shm(display);
    wl_global_create(display, &wl_compositor_interface, 4, NULL, bind_compositor);
    struct wl_event_loop *loop = wl_display_get_event_loop(display);
    wl_event_loop_add_signal(loop, SIGTERM, end, display);
    wl_event_loop_add_signal(loop, SIGINT, end, display);
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
