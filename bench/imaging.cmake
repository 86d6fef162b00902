qx_bench(imaging LIBS qx_imaging)
