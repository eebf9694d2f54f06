namespace vx::ui_detail { int placeholder = 0; }
