declare const __FERROVO_SERVICE_URL__: string;
