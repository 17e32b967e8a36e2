/* A Wayland compositor that shows nothing and does only what the test tells it, so that what
 * the program does with each frame can be counted exactly: surfaces, shared-memory buffers, a
 * layer shell, and the fractional scale with its viewports, which no compositor the tests can
 * run offers.
 *   scripted_compositor SOCKET FRACTIONAL NAME:WIDTH:HEIGHT:SCALE...
 * SOCKET is made in XDG_RUNTIME_DIR; FRACTIONAL is the preferred scale in 120ths it tells every
 * surface (0: no fractional scale and no viewporter offered); each output has a logical size
 * and an integer scale. It holds every frame callback until told, one step a line on stdin,
 * each answered "ok" once done:
 *   frame NAME          the held frame callbacks of NAME's surfaces are done
 *   close NAME          NAME's layer surfaces are closed, as a user's or a locker's end
 *   close-remove NAME   they are closed and the output goes, in one message to the client
 *   remove-close NAME   the output goes and they are closed, in one message
 * and it writes on stdout, a line each:
 *   commit NAME WIDTHxHEIGHT scale SCALE viewport WIDTHxHEIGHT   (a buffer committed; -1x-1
 *                                                                  for no viewport)
 *   gone NAME                                                    (a layer surface destroyed)
 * It ends at the end of its input. Most requests change nothing here; their parameters go
 * unused (the build does not warn of that for this file). */
#include "fractional-scale-v1-server-protocol.h"
#include "viewporter-server-protocol.h"
#include "wlr-layer-shell-unstable-v1-server-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-server.h>

/* Serves Wayland clients and reads the script from stdin in one event loop, so requests and steps
   run one at a time and share the static tables without locks. A surface enters the table when
   created, gets its output with the layer role and its size at the first commit after that; later
   commits that bring a buffer are reported. Frame callbacks go from pending to held at a commit
   and wait there for a step to answer them. Destructors on the resources keep the lists and the
   table right, whether a client destroys an object or disconnects. */
#define MOST 8

struct output {
    char name[32];
    int width, height, scale;
    /* NULL once a step has removed the output, so that a second removal does not destroy the
       global twice. The struct itself is static and outlives its global, which lets surfaces go on
       pointing to it. */
    struct wl_global *global;
};

struct surface {
    struct wl_resource *resource;
    struct output *output;  /* once it has the layer role */
    /* NULL until the layer role is given and again once that resource is destroyed; the closing
       steps send only to surfaces that have one. */
    struct wl_resource *role;
    struct wl_resource *buffer; /* attached, not yet committed */
    struct wl_list held;        /* its frame callbacks' resources */
    struct wl_list pending;     /* asked for since its last commit */
    /* set_buffer_scale writes the pending value and commit makes it current. Both start at 1, the
       scale of a client that sets none. */
    int scale, pending_scale;
    int viewport_width, viewport_height;
    /* Set when the configure event is sent, not when the client acknowledges it. */
    int configured;
};

static struct wl_display *display;
static struct output outputs[MOST];
static int output_count;
/* Written once in main, before any client is served, so each surface is told the same value. */
static unsigned fractional;
static struct surface *surfaces[64];
static int surface_count;
static uint32_t serial;

static void no_op(struct wl_client *client, struct wl_resource *resource)
{
}

/* Serves as the destroy request of several interfaces. What else has to happen is left to the
   destructor set on the resource, such as surface_gone or role_gone, which also runs when the
   client disconnects without asking. */
static void destroy(struct wl_client *client, struct wl_resource *resource)
{
    wl_resource_destroy(resource);
}

/* ---- surfaces ---------------------------------------------------------------------------- */

static void attach(struct wl_client *client, struct wl_resource *resource,
                   struct wl_resource *buffer, int32_t x, int32_t y)
{
    ((struct surface *)wl_resource_get_user_data(resource))->buffer = buffer;
}

static void damage(struct wl_client *client, struct wl_resource *resource, int32_t x, int32_t y,
                   int32_t width, int32_t height)
{
}

/* Runs whenever a callback's resource is destroyed, by a step, by surface_gone or by the client
   leaving, so neither list is left with a link to freed memory. */
static void unlink_callback(struct wl_resource *callback)
{
    wl_list_remove(wl_resource_get_link(callback));
}

/* The resource's own link serves as the list node, so nothing is allocated for it. Inserting after
   pending.prev appends at the tail, which keeps the callbacks in the order they were asked for. */
static void frame(struct wl_client *client, struct wl_resource *resource, uint32_t id)
{
    struct surface *surface = wl_resource_get_user_data(resource);
    struct wl_resource *callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    wl_resource_set_implementation(callback, NULL, NULL, unlink_callback);
    wl_list_insert(surface->pending.prev, wl_resource_get_link(callback));
}

static void region_set(struct wl_client *client, struct wl_resource *resource,
                       struct wl_resource *region)
{
}

/* Gives the surface the whole logical size of its output, whatever size or anchors the client
   asked for. The serial is raised before it is sent, so the first one is 1, and all surfaces share
   the count. */
static void configure(struct surface *surface)
{
    zwlr_layer_surface_v1_send_configure(surface->role, ++serial,
                                         (uint32_t)surface->output->width,
                                         (uint32_t)surface->output->height);
    surface->configured = 1;
}

static void commit(struct wl_client *client, struct wl_resource *resource)
{
    struct surface *surface = wl_resource_get_user_data(resource);
    surface->scale = surface->pending_scale;
    /* The new callbacks go behind those still held from earlier commits. Splicing leaves the head
       of the pending list pointing into the held one, so it must be initialised again before the
       next frame request. */
    wl_list_insert_list(surface->held.prev, &surface->pending);
    wl_list_init(&surface->pending);
    /* A layer surface's first commit asks for its size and is answered with a configure event; it
       prints no commit line. Its frame callbacks have already been moved to held by then. */
    if (surface->role && !surface->configured) {
        configure(surface);
        return;
    }
    /* A commit without a newly attached buffer, or on a surface that never had the layer role, is
       not counted. */
    if (!surface->buffer || !surface->output)
        return;
    /* NULL for a buffer that is not shared memory; its size is then printed as -1x-1. */
    struct wl_shm_buffer *shm = wl_shm_buffer_get(surface->buffer);
    printf("commit %s %dx%d scale %d viewport %dx%d\n", surface->output->name,
           shm ? wl_shm_buffer_get_width(shm) : -1, shm ? wl_shm_buffer_get_height(shm) : -1,
           surface->scale, surface->viewport_width, surface->viewport_height);
    /* Stdout to a pipe is fully buffered, so without the flush the test would not see the line
       until much later. */
    fflush(stdout);
    wl_buffer_send_release(surface->buffer); /* nothing is shown: the client may reuse it */
    /* Forgetting the buffer makes the next commit count only if the client attaches again. */
    surface->buffer = NULL;
}

static void set_buffer_transform(struct wl_client *client, struct wl_resource *resource,
                                 int32_t transform)
{
}

static void set_buffer_scale(struct wl_client *client, struct wl_resource *resource, int32_t scale)
{
    ((struct surface *)wl_resource_get_user_data(resource))->pending_scale = scale;
}

static void offset(struct wl_client *client, struct wl_resource *resource, int32_t x, int32_t y)
{
}

/* The entries follow the order of the protocol's requests. damage stands for both damage requests
   and region_set for the opaque and the input region. The compositor is offered at version 4, so
   offset, which came with version 5, is not called. */
static const struct wl_surface_interface surface_implementation = {
    destroy, attach, damage, frame, region_set, region_set, commit, set_buffer_transform,
    set_buffer_scale, damage, offset};

/* Destructor of the wl_surface. The gone line is printed here, not when the layer role is
   destroyed, and for any surface that was ever given an output. */
static void surface_gone(struct wl_resource *resource)
{
    struct surface *surface = wl_resource_get_user_data(resource);
    if (surface->output) {
        printf("gone %s\n", surface->output->name);
        fflush(stdout);
    }
    struct wl_resource *callback, *next;
    /* Destroying a callback unlinks it through unlink_callback, so the loop must fetch the next
       one beforehand. This has to come before the free, since the list heads lie inside the
       surface. */
    wl_resource_for_each_safe(callback, next, &surface->held) wl_resource_destroy(callback);
    wl_resource_for_each_safe(callback, next, &surface->pending) wl_resource_destroy(callback);
    /* The last entry fills the gap, so the table stays dense but not in order: with three
       surfaces, removing index 0 moves index 2 there and leaves a count of 2. */
    for (int i = 0; i < surface_count; ++i)
        if (surfaces[i] == surface)
            surfaces[i] = surfaces[--surface_count];
    free(surface);
}

static void region_change(struct wl_client *client, struct wl_resource *resource, int32_t x,
                          int32_t y, int32_t width, int32_t height)
{
    damage(client, resource, x, y, width, height);
}

static const struct wl_region_interface region_implementation = {destroy, region_change,
                                                                 region_change};

static void create_surface(struct wl_client *client, struct wl_resource *resource, uint32_t id)
{
    struct surface *surface = calloc(1, sizeof *surface);
    surface->resource =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
    surface->scale = surface->pending_scale = 1;
    /* The protocol's own value for an unset destination, so a client that unsets its viewport is
       reported like one that never had it. */
    surface->viewport_width = surface->viewport_height = -1;
    wl_list_init(&surface->held);
    wl_list_init(&surface->pending);
    /* From here the resource owns the surface: surface_gone frees it. */
    wl_resource_set_implementation(surface->resource, &surface_implementation, surface,
                                   surface_gone);
    if (surface_count < 64)
        surfaces[surface_count++] = surface;
}

static void create_region(struct wl_client *client, struct wl_resource *resource, uint32_t id)
{
    struct wl_resource *region =
        wl_resource_create(client, &wl_region_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(region, &region_implementation, NULL, NULL);
}

static const struct wl_compositor_interface compositor_implementation = {create_surface,
                                                                         create_region};

/* ---- outputs ----------------------------------------------------------------------------- */

static const struct wl_output_interface output_implementation = {no_op};

/* Sends a new binding the full description of the output. The mode is in physical pixels, the
   logical size times the scale: 960x540 at scale 2 gives 1920x1080. The refresh rate is in
   thousandths of a hertz, so 60000 is 60 Hz. */
static void bind_output(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    struct output *output = data;
    struct wl_resource *resource =
        wl_resource_create(client, &wl_output_interface, (int)(version < 4 ? version : 4), id);
    wl_resource_set_implementation(resource, &output_implementation, output, NULL);
    wl_output_send_geometry(resource, 0, 0, 0, 0, 0, "test", "test", 0);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, output->width * output->scale,
                        output->height * output->scale, 60000);
    wl_output_send_scale(resource, output->scale);
    /* The name event exists only from version 4; a client bound to an older version would not know
       it. */
    if (wl_resource_get_version(resource) >= 4)
        wl_output_send_name(resource, output->name);
    /* Marks the end of the description; clients may wait for it before they use what came earlier. */
    wl_output_send_done(resource);
}

/* A client may pass no output to the layer shell, which arrives here as NULL. Otherwise the user
   data is the struct that bind_output stored. */
static struct output *output_of(struct wl_resource *resource)
{
    return resource ? wl_resource_get_user_data(resource) : NULL;
}

/* ---- the layer shell --------------------------------------------------------------------- */

static void set_size(struct wl_client *client, struct wl_resource *resource, uint32_t width,
                     uint32_t height)
{
}

static void set_number(struct wl_client *client, struct wl_resource *resource, uint32_t value)
{
}

static void set_zone(struct wl_client *client, struct wl_resource *resource, int32_t zone)
{
}

static void set_margin(struct wl_client *client, struct wl_resource *resource, int32_t top,
                       int32_t right, int32_t bottom, int32_t left)
{
}

static void get_popup(struct wl_client *client, struct wl_resource *resource,
                      struct wl_resource *popup)
{
}

/* The entries follow the protocol's order. set_number takes the anchor, the keyboard
   interactivity, the acknowledged serial and the layer, all ignored, so commits count whether or
   not the configure was acknowledged. */
static const struct zwlr_layer_surface_v1_interface layer_surface_implementation = {
    set_size, set_number, set_zone, set_margin, set_number, get_popup, set_number, destroy,
    set_number};

/* When a client leaves, its surface may be freed before its role. The pointer is therefore only
   compared with the table, and followed only when it is found there. */
static void role_gone(struct wl_resource *resource)
{
    struct surface *surface = wl_resource_get_user_data(resource);
    for (int i = 0; i < surface_count; ++i)
        if (surfaces[i] == surface)
            surface->role = NULL;
}

static void get_layer_surface(struct wl_client *client, struct wl_resource *resource, uint32_t id,
                              struct wl_resource *surface_resource,
                              struct wl_resource *output_resource, uint32_t layer,
                              const char *name_space)
{
    struct surface *surface = wl_resource_get_user_data(surface_resource);
    surface->output = output_of(output_resource);
    /* With no output named the choice is the compositor's: the first on the command line. main
       insists on at least one, so it exists. */
    if (!surface->output)
        surface->output = &outputs[0];
    surface->role = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                       wl_resource_get_version(resource), id);
    wl_resource_set_implementation(surface->role, &layer_surface_implementation, surface,
                                   role_gone);
}

static const struct zwlr_layer_shell_v1_interface layer_shell_implementation = {get_layer_surface,
                                                                               destroy};

/* ---- viewports and the fractional scale -------------------------------------------------- */

static void set_source(struct wl_client *client, struct wl_resource *resource, wl_fixed_t x,
                       wl_fixed_t y, wl_fixed_t width, wl_fixed_t height)
{
}

/* The values are stored at once instead of waiting for the commit as the scale does. Only commit
   reads them, so the line it prints is the same. */
static void set_destination(struct wl_client *client, struct wl_resource *resource,
                            int32_t width, int32_t height)
{
    struct surface *surface = wl_resource_get_user_data(resource);
    surface->viewport_width = width;
    surface->viewport_height = height;
}

static const struct wp_viewport_interface viewport_implementation = {destroy, set_source,
                                                                     set_destination};

static void get_viewport(struct wl_client *client, struct wl_resource *resource, uint32_t id,
                         struct wl_resource *surface)
{
    struct wl_resource *viewport = wl_resource_create(client, &wp_viewport_interface, 1, id);
    /* The viewport carries the surface's struct as its user data, which is how set_destination
       finds where to write. */
    wl_resource_set_implementation(viewport, &viewport_implementation,
                                   wl_resource_get_user_data(surface), NULL);
}

static const struct wp_viewporter_interface viewporter_implementation = {destroy, get_viewport};

static const struct wp_fractional_scale_v1_interface fractional_implementation = {destroy};

static void get_fractional_scale(struct wl_client *client, struct wl_resource *resource,
                                 uint32_t id, struct wl_resource *surface)
{
    struct wl_resource *scale = wl_resource_create(client, &wp_fractional_scale_v1_interface, 1, id);
    wl_resource_set_implementation(scale, &fractional_implementation, NULL, NULL);
    /* Sent once, as soon as the object exists; 180 here means a scale of 1.5. */
    wp_fractional_scale_v1_send_preferred_scale(scale, fractional);
}

static const struct wp_fractional_scale_manager_v1_interface fractional_manager_implementation = {
    destroy, get_fractional_scale};


/* ---- the globals -------------------------------------------------------------------------- */

/* A global but an output: its interface, the newest version offered, and what it does. */
struct offered {
    const struct wl_interface *interface;
    int version;
    const void *implementation;
};

/* Binds every global but the outputs, told apart by the struct passed as data. The new resource
   gets no user data, and the handlers of these globals read none from it. */
static void bind_offered(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    const struct offered *offered = data;
    const int bound = (int)version < offered->version ? (int)version : offered->version;
    struct wl_resource *resource = wl_resource_create(client, offered->interface, bound, id);
    wl_resource_set_implementation(resource, offered->implementation, NULL, NULL);
}

/* The version here must match the one main gives to wl_global_create: if only main's were raised,
   a client could bind the higher version and get a resource of the lower. */
static const struct offered compositor_global = {&wl_compositor_interface, 4,
                                                 &compositor_implementation};
static const struct offered layer_shell_global = {&zwlr_layer_shell_v1_interface, 4,
                                                  &layer_shell_implementation};
static const struct offered viewporter_global = {&wp_viewporter_interface, 1,
                                                 &viewporter_implementation};
static const struct offered fractional_global = {&wp_fractional_scale_manager_v1_interface, 1,
                                                 &fractional_manager_implementation};

/* ---- the script -------------------------------------------------------------------------- */

static int step(int fd, uint32_t mask, void *data)
{
    static char line[256];
    static size_t length;
    /* One byte is always left free. If 255 bytes are held without a newline, the next read asks
       for 0 bytes, returns 0 and ends the run like the end of input. */
    ssize_t got = read(fd, line + length, sizeof line - 1 - length);
    if (got <= 0) {
        wl_display_terminate(display);
        return 0;
    }
    length += (size_t)got;
    char *end;
    while ((end = memchr(line, '\n', length))) {
        *end = '\0';
        char name[32], what[16];
        /* Every two-word step but frame closes the surfaces; the word settles only whether the
           output goes too, and on which side of the closing. A line that fits no step does nothing
           and is still answered. */
        if (sscanf(line, "%15s %31s", what, name) == 2 && strcmp(what, "frame") != 0) {
            for (int i = 0; i < output_count; ++i) {
                struct output *output = &outputs[i];
                if (strcmp(output->name, name) != 0)
                    continue;
                /* Events queued here are flushed to the clients when control returns to the event
                   loop, so the removal and the closed events travel together, in the order of
                   these calls. */
                if (strcmp(what, "remove-close") == 0 && output->global) {
                    wl_global_destroy(output->global);
                    output->global = NULL;
                }
                /* Closing only tells the client. The role stays until the client destroys it, so a
                   second close step would send the event again. */
                for (int j = 0; j < surface_count; ++j)
                    if (surfaces[j]->output == output && surfaces[j]->role)
                        zwlr_layer_surface_v1_send_closed(surfaces[j]->role);
                if (strcmp(what, "close-remove") == 0 && output->global) {
                    wl_global_destroy(output->global);
                    output->global = NULL;
                }
            }
        } else if (sscanf(line, "frame %31s", name) == 1) {
            for (int i = 0; i < surface_count; ++i) {
                struct surface *surface = surfaces[i];
                if (!surface->output || strcmp(surface->output->name, name) != 0)
                    continue;
                struct wl_resource *callback, *next;
                /* The done event ends a callback's life, so its resource is destroyed right after,
                   which also unlinks it. Callbacks still pending, not yet committed, are left
                   alone. */
                wl_resource_for_each_safe(callback, next, &surface->held)
                {
                    wl_callback_send_done(callback, 0);
                    wl_resource_destroy(callback);
                }
            }
        }
        printf("ok\n");
        fflush(stdout);
        /* Drops the finished line and moves the rest to the front. With "frame A", a newline and
           "clo", 11 bytes are held; the newline is at index 7, so 8 go and 3 stay. */
        length -= (size_t)(end + 1 - line);
        memmove(line, end + 1, length);
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: scripted_compositor SOCKET FRACTIONAL NAME:W:H:SCALE...\n");
        return 2;
    }
    fractional = (unsigned)atoi(argv[2]);
    /* Outputs beyond MOST are ignored without a message. */
    for (int i = 3; i < argc && output_count < MOST; ++i) {
        struct output *output = &outputs[output_count++];
        /* All four parts must be read: "A:960:540:2" gives output A, 960x540, scale 2. The name is
           cut to fit its array, and it should hold no spaces, since a step's name ends at the
           first one. */
        if (sscanf(argv[i], "%31[^:]:%d:%d:%d", output->name, &output->width, &output->height,
                   &output->scale) != 4) {
            fprintf(stderr, "scripted_compositor: not an output: %s\n", argv[i]);
            return 2;
        }
    }
    display = wl_display_create();
    if (wl_display_add_socket(display, argv[1]) != 0) {
        perror("scripted_compositor: the socket");
        return 1;
    }
    /* Offers wl_shm and manages its pools, which is what lets commit read a buffer's size. */
    wl_display_init_shm(display);
    wl_global_create(display, &wl_compositor_interface, 4, (void *)&compositor_global,
                     bind_offered);
    wl_global_create(display, &zwlr_layer_shell_v1_interface, 4, (void *)&layer_shell_global,
                     bind_offered);
    for (int i = 0; i < output_count; ++i)
        outputs[i].global =
            wl_global_create(display, &wl_output_interface, 4, &outputs[i], bind_output);
    /* Both protocols are offered or neither. */
    if (fractional) {
        wl_global_create(display, &wp_viewporter_interface, 1, (void *)&viewporter_global,
                         bind_offered);
        wl_global_create(display, &wp_fractional_scale_manager_v1_interface, 1,
                         (void *)&fractional_global, bind_offered);
    }
    /* Clients are served only once the loop runs, so the globals above are all in place before the
       first one looks. */
    wl_event_loop_add_fd(wl_display_get_event_loop(display), 0, WL_EVENT_READABLE, step, NULL);
    wl_display_run(display);
    /* Destroying the clients runs the destructors, so surfaces still up at the end print their
       gone lines here. */
    wl_display_destroy_clients(display);
    wl_display_destroy(display);
    return 0;
}
