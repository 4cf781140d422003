// sim_source_words_test.cpp: system 9's errors carry the part of GStreamer's detail that names
// the cause: the missing file, the missing decoder, an audio-only file.
#include <cstring>
#include <fstream>
#include <string>

#include "sim_source_fixture.h"

namespace {

class SimSourceWords : public SimSourceTest {};

TEST_F(SimSourceWords, InitErrorsNameTheirCause) {
  ASSERT_EQ(std::system(("gst-launch-1.0 -q audiotestsrc num-buffers=5 ! wavenc ! filesink "
                         "location=" + dir + "/tone.wav").c_str()),
            0);
  // A document: found by type, but nothing decodes it.
  std::ofstream(dir + "/paper.pdf") << "%PDF-1.4\n%qor\n1 0 obj\n<<>>\nendobj\n";
  const struct {
    const char *file;
    const char *words[2];  // each must be in the message
  } cases[] = {
      {"missing.avi", {"Resource not found", "missing.avi"}},
      {"paper.pdf", {"missing a plug-in", "Missing decoder: application/pdf"}},
      {"tone.wav", {"GStreamer: ", "no video stream"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    Source("filesrc location=" + dir + "/" + c.file + " ! decodebin");
    QorHandle sys = Created();
    ASSERT_EQ(QorVoz3SystemInit(sys, &err), QORLIB3_ERR_GENERIC);
    for (const char *words : c.words)
      EXPECT_NE(std::strstr(err.message, words), nullptr) << err.message;
    EXPECT_EQ(QorVoz3SystemDestroy(sys, &err), 0) << err.message;
  }
}

}  // namespace
