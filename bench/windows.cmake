qx_bench(windows LIBS qx_imaging qx_platform)
