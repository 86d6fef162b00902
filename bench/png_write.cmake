qx_bench(png_write LIBS qx_filterhost)
