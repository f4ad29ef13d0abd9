// Fuzz target: the sound-archive reader on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/G_Basic.h"
#include "host/VirtualHost.h"
#include "sound/SoundArchive.h"

namespace {
// Message boxes are only counted, so a long run does not pile them up.
class QuietHost : public VirtualHost {
  public:
    QuietHost() : VirtualHost("/tmp/") {}
    Answer MessageBox(const std::string&, const std::string&, Buttons, Icon) override {
        ++boxes;
        return Answer::Ok;
    }
    long boxes = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietHost host;
    static const G_Basic::HostScope hostScope{host};
    const std::vector<uint8_t> file(data, data + size);
    SoundArchive archive;
    const long boxesBefore = host.boxes;
    const int32_t count = archive.SoundDeCompress(file, "sound.dat");
    // A failure shows exactly one message; a success none, and every image carries its size.
    if ((count < 0) != (host.boxes == boxesBefore + 1)) std::abort();
    std::vector<uint8_t> image;
    for (int32_t i = 0; i < count; ++i) {
        archive.GetBinaryData(i, image);
        const uint32_t riff =
            image[4] | image[5] << 8 | image[6] << 16 | static_cast<uint32_t>(image[7]) << 24;
        if (image.size() != riff + 8u) std::abort();
    }
    return 0;
}
