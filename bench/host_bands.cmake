qx_bench(host_bands LIBS qx_filterhost)
