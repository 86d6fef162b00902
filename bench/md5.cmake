qx_bench(md5 LIBS qx_base)
