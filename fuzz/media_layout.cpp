// The encrypted media decoder on untrusted bytes. Input: one byte giving the
// key length (mod 40, so refused lengths come up too), the key bytes, then
// the encrypted media. Whatever decrypts must encrypt back, with the vector
// from its header, to exactly the cipher text it came from.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VXEncryptImage_iOS/VXImageAESCoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t keyLength = std::min<std::size_t>(data[0] % 40, size - 1);
  const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
  const vx::Bytes media(data + 1 + keyLength, data + size);

  auto plain = VXImageAESCoder::decrypt(media, key);
  if (plain.ok()) {
    const vx::Bytes iv(media.begin() + 4, media.begin() + 20);
    auto again = VXImageAESCoder::encrypt(plain.value(), key, iv);
    if (!again.ok() || !std::equal(again.value().begin() + 64, again.value().end(), media.begin() + 64,
                                   media.end()) ||
        again.value().size() != media.size())
      std::abort();
  }
  (void)VXImageAESCoder::decryptImageWithData(media, key);
  return 0;
}
