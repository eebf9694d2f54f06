namespace vx_module_manager_detail { int placeholder = 0; }
