namespace vx_foundation_kit_detail { int placeholder = 0; }
