// gst_report.cpp: error and waiting texts from a pipeline's messages and elements.
#include "gst_report.h"

#include <sys/stat.h>

namespace sim {

namespace {
// The debug text is "file(line): function (): /object/path:\ndetail lines"; the first line
// names GStreamer's own code, the rest the cause.
std::string detail_of(const char *debug) {
  if (!debug) return "";
  const char *start = debug;
  for (const char *p = debug; *p; ++p)
    if (*p == '\n') {
      start = p + 1;
      break;
    }
  if (start == debug) return debug;
  std::string out;
  for (const char *p = start; *p; ++p) {
    if (*p != '\n') {
      out += *p;
    } else if (p[1]) {
      out += ' ';
    }
  }
  return out;
}

// A string property "location" of element, when it has one.
std::string location_of(GstElement *element) {
  GParamSpec *spec = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "location");
  if (!spec || spec->value_type != G_TYPE_STRING || !(spec->flags & G_PARAM_READABLE)) return "";
  gchar *location = nullptr;
  g_object_get(element, "location", &location, nullptr);
  std::string out = location ? location : "";
  g_free(location);
  return out;
}

// Calls visit for every element inside pipeline, at any depth.
template <typename Visit>
void each_element(GstElement *pipeline, Visit visit) {
  if (!GST_IS_BIN(pipeline)) {
    visit(pipeline);
    return;
  }
  each_element_of(gst_bin_iterate_recurse(GST_BIN(pipeline)), visit);
}
}  // namespace

std::string gst_error_text(GstMessage *error, GstPad *videoIn) {
  GError *e = nullptr;
  gchar *debug = nullptr;
  gst_message_parse_error(error, &e, &debug);
  std::string detail = detail_of(debug);
  std::string text = "GStreamer: ";
  // A stream stopped "not-linked" while our converter never got an input: nothing in the
  // source could become video (an audio-only file, say).
  if (videoIn && !gst_pad_is_linked(videoIn) && detail.find("not-linked") != std::string::npos)
    text += "no video stream in the source: ";
  text += e ? e->message : "error";
  text += " (from ";
  text += GST_OBJECT_NAME(GST_MESSAGE_SRC(error));
  if (!detail.empty()) text += ": " + detail;
  text += ")";
  if (e) g_error_free(e);
  g_free(debug);
  return text;
}

std::string gst_waiting_for(GstElement *pipeline, GstState state) {
  // Elements in the middle of a change hold the pipeline up; an element with a location that
  // has not got there is most likely the source they wait on (its start runs inside a
  // neighbour's change when that one pulls from it).
  std::string changing, behind;
  each_element(pipeline, [&](GstElement *element) {
    GST_OBJECT_LOCK(element);
    GstState current = GST_STATE(element), next = GST_STATE_NEXT(element);
    GST_OBJECT_UNLOCK(element);
    if (current >= state) return;
    std::string location = location_of(element);
    std::string name = GST_OBJECT_NAME(element);
    if (!location.empty()) name += " (location " + location + ")";
    if (next != GST_STATE_VOID_PENDING) {
      changing += (changing.empty() ? "" : ", ") + name + " from " +
                  gst_element_state_get_name(current) + " to " + gst_element_state_get_name(next);
    } else if (!location.empty()) {
      behind += (behind.empty() ? "" : ", ") + name + " in " + gst_element_state_get_name(current);
    }
  });
  if (changing.empty() && behind.empty())
    return std::string("the pipeline to reach ") + gst_element_state_get_name(state);
  if (changing.empty()) return behind;
  return behind.empty() ? changing : behind + "; " + changing;
}

std::vector<std::string> gst_fifo_locations(GstElement *pipeline) {
  std::vector<std::string> out;
  each_element(pipeline, [&](GstElement *element) {
    std::string location = location_of(element);
    struct stat st;
    if (!location.empty() && ::stat(location.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      out.push_back(location);
  });
  return out;
}

}  // namespace sim
