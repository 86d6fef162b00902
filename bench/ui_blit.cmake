qx_bench(ui_blit LIBS qx_platform)
