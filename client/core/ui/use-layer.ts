import { useEffect } from 'react';
import { openLayer } from './layers';

export function useLayer(active: boolean): void {
  useEffect(() => (active ? openLayer() : undefined), [active]);
}
