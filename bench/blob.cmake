qx_bench(blob LIBS qx_base)
