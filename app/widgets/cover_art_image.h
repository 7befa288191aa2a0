#pragma once
// A chapter's cover picture with corners of radius 10, stretched to fill its box and loaded with
// the signed-in request headers. Light grey while it loads, when it fails, and while the request
// headers have not been built yet (then no request is sent at all).

#include "widgets/network_image_view.h"

#include <map>
#include <optional>
#include <string>

namespace kelvanto {

class CoverArtImage : public NetworkImageView {
public:
    static inline const juce::Colour placeholderGrey{0xFFEBEBEB};
    static constexpr float cornerRadius = 10.0f;

    // `headers`: the web client's token headers, none before they are built.
    CoverArtImage(std::string url, std::optional<std::map<std::string, std::string>> headers, NetworkImageCache* cache = nullptr);
    // With the web client's token headers as they are now.
    explicit CoverArtImage(std::string url);
};

}  // namespace kelvanto
