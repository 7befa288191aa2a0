/*
 * Sets up a grey-backed network image and gives it a source only when request headers are passed
 * in; the one-argument constructor reads the client's token headers once, at construction.
 */
#include "widgets/cover_art_image.h"

#include "services/api/api_client.h"

namespace kelvanto {

CoverArtImage::CoverArtImage(std::string url, std::optional<std::map<std::string, std::string>> headers, NetworkImageCache* cache)
    : NetworkImageView({.fit = Fit::stretch, .placeholder = placeholderGrey, .cornerRadius = cornerRadius, .darkening = 0.0f},
                       cache)
{
    if (headers)
        setSource(std::move(url), std::move(*headers));
}

CoverArtImage::CoverArtImage(std::string url)
    : CoverArtImage(std::move(url), ApiClient::instance().tokenHeaders())
{
}

}  // namespace kelvanto
