namespace vx::sys_detail { int placeholder = 0; }
