namespace vx::crypto_detail { int placeholder = 0; }
